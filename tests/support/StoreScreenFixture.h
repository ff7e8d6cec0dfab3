/*
 * Builds a whole store in the unbuilt scene, then lets a test open it and read what it shows.
 * SetUp fills the catalogue, the powers and the notification, and ends with BuildScreen, which
 * wires the widgets and leaves the store object inactive. A test stores coins and other values
 * with Set, calls Open, and reads the screen through the entry and text helpers. Those helpers
 * find widgets by child name and list position, so the names and order used while building are
 * part of what tests rely on.
 */
#pragma once
// A small store for the store screen and menu tests: a catalogue of seven hats (4 and 6 earned by
// achievements) and three arenas, the five powers on their holders, a notification to read, and
// the store screen with the one-item view's widgets and one list entry per item built in code.
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetGroup.h"
#include "powers/BloatBallScript.h"
#include "powers/FXManager.h"
#include "powers/MeteorBallScript.h"
#include "powers/PlayerShield.h"
#include "powers/PlayerSpeedIncreaseScript.h"
#include "powers/PowerHandler.h"
#include "powers/SwingThrowScript.h"
#include "progression/CharacterSelectScreen.h"
#include "progression/RotateModel.h"
#include "progression/StoreManager.h"
#include "support/ProgressionFixture.h"

namespace vx::test {

class StoreScreenFixture : public ProgressionFixture {
 protected:
  struct Hat {
    const char* mTitle;
    int mCost;
    bool mAchievement;
  };
  // A hat's position here becomes its serial id and also its place in the hat list: "Cowboy" is id
  // 2, costs 150 and is read through HatEntry(2). Inserting a hat in the middle therefore shifts
  // the ids of those after it.
  static inline const std::vector<Hat> kHats{{"Cap", 0, false},        {"Beanie", 100, false}, {"Cowboy", 150, false},
                                             {"Top Hat", 300, false},  {"Viking", 1000, true}, {"Crown", 500, false},
                                             {"Laurel", 1000, true}};
  struct Arena {
    const char* mName;
    int mUnlockLevel;
    int mCost;
    const char* mTexture;
  };
  // Position is the serial id here too. "Beach" is id 1, with unlock level 3 and cost 200, so
  // level and coins can be tested separately.
  static inline const std::vector<Arena> kArenas{{"Gym", 1, 0, "wood"}, {"Beach", 3, 200, "noise"}, {"Neon", 5, 400, "grid"}};

  // Nothing awakes during set-up, because the scene stays pending until Build(). That lets the
  // fields be filled in after the components are added.
  void SetUp() override {
    ProgressionFixture::SetUp();
    Scene& s = GetScene();
    SceneObject& aManagers = s.CreateObject("Managers");
    mCatalogue = &aManagers.AddComponent<StoreManager>();
    // The fixture keeps its own hold on the material it gives the catalogue, so a test can look at
    // the floor through mFloor. It starts with the texture of arena 0.
    mFloor = std::make_shared<Material>("TestFloor");
    mFloor->SetTexture(Texture::Get(kArenas[0].mTexture));
    mCatalogue->mFloorMaterial = mFloor;
    for (std::size_t i = 0; i < kHats.size(); ++i) {
      StoreManager::AccessoryInfo h;
      h.mTitle = kHats[i].mTitle, h.mSerialId = static_cast<int>(i), h.mCost = kHats[i].mCost;
      h.mAchievementAccessory = kHats[i].mAchievement;
      mCatalogue->mAccessoryInfo.push_back(h);
    }
    for (std::size_t i = 0; i < kArenas.size(); ++i) {
      StoreManager::ArenaInfo a;
      a.mArenaName = kArenas[i].mName, a.mSerialId = static_cast<int>(i), a.mUnlockLevel = kArenas[i].mUnlockLevel;
      a.mCost = kArenas[i].mCost, a.mMainTexture = Texture::Get(kArenas[i].mTexture);
      mCatalogue->mArenaInfo.push_back(a);
    }

    SceneObject& aBall = s.CreateObject("BallPowers");
    // The last two arguments are cost and unlock level: the meteor costs 60 and has level 2. Its
    // component alone is kept, for tests that need to reach into a power.
    mMeteor = &Power<MeteorBallScript>(aBall, BallPowers::MeteorThrow, "Meteor", 60, 2);
    Power<BloatBallScript>(aBall, BallPowers::BloatBall, "Bloat Ball", 50, 3);
    Power<SwingThrowScript>(aBall, BallPowers::SwingThrow, "Swing Throw", 70, 5);
    SceneObject& aPlayer = s.CreateObject("PlayerPowers");
    Power<PlayerSpeedIncreaseScript>(aPlayer, PlayerPowers::SpeedBoost, "Speed Boost", 40, 3);
    Power<PlayerShield>(aPlayer, PlayerPowers::Shield, "Shield", 80, 4);
    mPowers = &aManagers.AddComponent<PowerHandler>();
    mPowers->mBallPowerHolder = &aBall;
    mPowers->mPlayerPowerHolder = &aPlayer;

    FXManager& aFx = aManagers.AddComponent<FXManager>();
    SceneObject& aNote = s.CreateObject("Notification");
    aNote.AddComponent<WidgetGroup>();
    mNote = &s.CreateObject("Message", &aNote).AddComponent<Text>();
    aNote.SetActive(false);
    aFx.mNotification = &aNote;

    // Made before BuildScreen, which copies this pointer into the screen. It sits outside the
    // store object, so hiding the store does not hide it.
    mMainCoins = &s.CreateObject("MenuCoins").AddComponent<Text>();
    BuildScreen(s);
  }

  // Id is deduced from the argument, so one helper serves both BallPowers and PlayerPowers.
  template <class T, class Id>
  T& Power(SceneObject& pHolder, Id pId, const char* pName, int pCost, int pUnlock) {
    T& p = pHolder.AddComponent<T>();
    p.mBasicInfo.mPowerId = pId;
    p.mStoreInfo.mDisplayname = pName;
    p.mStoreInfo.mPowerCost = pCost;
    p.mStoreInfo.mUnlockLevel = pUnlock;
    return p;
  }

  void BuildScreen(Scene& s) {
    mStoreObject = &s.CreateObject("Store");
    mRotator = &mStoreObject->AddComponent<RotateModel>();
    CharacterSelectScreen& c = mStoreObject->AddComponent<CharacterSelectScreen>();
    mScreen = &c;
    c.characterParent = &s.CreateObject("Models", mStoreObject);
    c.txtSelect = &Label(*mStoreObject, "SelectLabel");
    c.mSelectButton = &s.CreateObject("Select", mStoreObject);
    c.mBuyButton = &s.CreateObject("Buy", mStoreObject);
    Label(*c.mBuyButton, "CoinsNeeded");
    c.mAchievementInfo = &s.CreateObject("Info", mStoreObject);
    Label(*c.mAchievementInfo, "Message");
    // The ball and player fields share one label for each of name, count and summary, so whichever
    // kind was written last is what the label holds.
    c.mBallPowerName = c.mPlayerPowerName = &Label(*mStoreObject, "PowerName");
    c.mBallPowerCount = c.mPlayerPowerCount = &Label(*mStoreObject, "PowerCount");
    c.mBallPowerSummary = c.mPlayerPowerSummary = &Label(*mStoreObject, "PowerSummary");
    c.mArenaName = &Label(*mStoreObject, "ArenaName");
    c.mPlayerCoinText = &Label(*mStoreObject, "Coins");
    c.mPlayerTrophyText = &Label(*mStoreObject, "Trophies");
    c.mMainCoinText = mMainCoins;
    c.mHighlightPanel = Texture::Get("gradient:#FFE066:#FF9A1F");
    c.mNormalPanel = Texture::Get("gradient:#2A3566:#1C2448");
    c.mSelectButtonImage = Texture::Get("gradient:#3FD07A:#1E9E55");
    c.mSelectedButtonImage = Texture::Get("gradient:#FFE066:#FF9A1F");
    c.CharacterParentPanel = &s.CreateObject("Hats", mStoreObject);
    c.PowerParentPanel = &s.CreateObject("PowerList", mStoreObject);
    c.ArenaParentPanel = &s.CreateObject("Arenas", mStoreObject);
    for (std::size_t i = 0; i < kHats.size(); ++i) ListEntry(*c.CharacterParentPanel, false);
    // The 5 must match the number of powers SetUp registers, three for the ball and two for the
    // player; hats and arenas take their counts from the tables.
    for (int i = 0; i < 5; ++i) ListEntry(*c.PowerParentPanel, true);
    for (std::size_t i = 0; i < kArenas.size(); ++i) ListEntry(*c.ArenaParentPanel, false);
    for (int i = 0; i < 4; ++i) c.mPanelButtons.push_back(&s.CreateObject("Tab" + std::to_string(i), mStoreObject).AddComponent<Button>());
    // Left inactive so that Open() can activate it after the scene is built, once a test has
    // stored its values.
    mStoreObject->SetActive(false);
  }

  Text& Label(SceneObject& pParent, const std::string& pName) {
    return GetScene().CreateObject(pName, &pParent).AddComponent<Text>();
  }
  // The child count is taken before the new entry is added, so names start at "Entry0" and the
  // third is "Entry2". A power entry gets an icon with a count and no "Btn-Select"; hats and
  // arenas get the select button instead.
  void ListEntry(SceneObject& pParent, bool pPower) {
    Scene& s = GetScene();
    SceneObject& e = s.CreateObject("Entry" + std::to_string(pParent.ChildCount()), &pParent);
    Label(e, "Txt-Header");
    Label(e, "Txt-Select");
    s.CreateObject("Panel", &e).AddComponent<Image>();
    SceneObject& aBuy = s.CreateObject("Btn-Buy", &e);
    Label(aBuy, "Text");
    if (pPower) {
      SceneObject& aIcon = s.CreateObject("Img-Power", &e);
      aIcon.AddComponent<Image>();
      Label(aIcon, "Txt-Count");
      return;
    }
    SceneObject& aSelect = s.CreateObject("Btn-Select", &e);
    aSelect.AddComponent<Image>();
    Label(aSelect, "Text");
  }

  /// Builds the scene and opens the store (its activation refreshes it).
  void Open() {
    Build();
    mStoreObject->SetActive(true);
    Frames(1);
  }

  // Values the screen should show when it opens have to be set before Open(), since the refresh
  // happens on activation.
  static void Set(const std::string& pKey, int pValue) { Store().SetInt(pKey, pValue); }
  static int Get(const std::string& pKey) { return Store().GetInt(pKey); }
  static int Coins() { return Get("PlayerCoins"); }

  // Positions count from 0 in the order ListEntry made the entries.
  SceneObject* Entry(const Ref<SceneObject>& pList, int pIndex) const { return pList->GetChild(static_cast<std::size_t>(pIndex)); }
  SceneObject* HatEntry(int i) const { return Entry(mScreen->CharacterParentPanel, i); }
  SceneObject* PowerEntry(int i) const { return Entry(mScreen->PowerParentPanel, i); }
  SceneObject* ArenaEntry(int i) const { return Entry(mScreen->ArenaParentPanel, i); }
  // The found child is used without a null check, here and in TextOf, so pPath must name one that
  // ListEntry or BuildScreen made. "Btn-Select", for example, does not exist on a power entry.
  static bool Shown(SceneObject* pEntry, const char* pPath) { return pEntry->Find(pPath)->ActiveSelf(); }
  static std::string TextOf(SceneObject* pEntry, const char* pPath) { return pEntry->Find(pPath)->GetComponent<Text>()->GetText(); }
  static bool Shown(const Ref<SceneObject>& pObject) { return pObject->ActiveSelf(); }
  // Reads the label inside the store's info panel. The notification also has a child called
  // "Message", which Note() reads.
  std::string Message() const { return TextOf(mScreen->mAchievementInfo.Get(), "Message"); }
  std::string CoinsNeeded() const { return TextOf(mScreen->mBuyButton.Get(), "CoinsNeeded"); }
  std::string Note() const { return mNote->GetText(); }

  // Apart from mFloor, these point at objects belonging to the scene and must not be used once
  // tear-down has destroyed it.
  StoreManager* mCatalogue = nullptr;
  PowerHandler* mPowers = nullptr;
  MeteorBallScript* mMeteor = nullptr;
  MaterialPtr mFloor;
  Text* mNote = nullptr;
  Text* mMainCoins = nullptr;
  SceneObject* mStoreObject = nullptr;
  CharacterSelectScreen* mScreen = nullptr;
  RotateModel* mRotator = nullptr;
};

}  // namespace vx::test
