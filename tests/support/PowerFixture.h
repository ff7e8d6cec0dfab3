/*
 * Adds powers to the court's scene and gives tests short calls to work them. SetUp hangs the
 * powers on two holder objects, hands the holders and two button records to one PowerHandler, and
 * points mFx at a hidden notification. A test then puts counts in the settings store with Own,
 * clicks with Press, and reads the result from the same widgets through Icon, Locked and Count, or
 * from the store through Owned.
 */
#pragma once
// A court with the power handler, its two buttons built in code, the five powers on their holders
// and a notification to read: for the power tests.
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetGroup.h"
#include "powers/BloatBallScript.h"
#include "powers/MeteorBallScript.h"
#include "powers/PlayerShield.h"
#include "powers/PlayerSpeedIncreaseScript.h"
#include "powers/PowerHandler.h"
#include "powers/SwingThrowScript.h"
#include "support/CourtFixture.h"

namespace vx::test {

class PowerFixture : public CourtFixture {
 protected:

  // The base must run first, because mManagers and mFx are inherited from it. Unlock levels differ
  // within each holder, 2, 3 and 5 for the ball and 3 and 4 for the player, so a test can choose a
  // level that separates two powers: 4 lies between BloatBall and SwingThrow.
  void SetUp() override {
    CourtFixture::SetUp();
    SceneObject& aBallHolder = GetScene().CreateObject("BallPowers");
    mMeteor = &Register<MeteorBallScript>(aBallHolder, BallPowers::MeteorThrow, 2, "icon:fire", true);
    mBloat = &Register<BloatBallScript>(aBallHolder, BallPowers::BloatBall, 3, "icon:bloat", false);
    mSwing = &Register<SwingThrowScript>(aBallHolder, BallPowers::SwingThrow, 5, "icon:swing", true);
    SceneObject& aPlayerHolder = GetScene().CreateObject("PlayerPowers");
    mSpeed = &RegisterPlayer<PlayerSpeedIncreaseScript>(aPlayerHolder, PlayerPowers::SpeedBoost, 3, "icon:speed");
    mShield = &RegisterPlayer<PlayerShield>(aPlayerHolder, PlayerPowers::Shield, 4, "icon:shield");
    mPowers = &mManagers->AddComponent<PowerHandler>();
    mPowers->mBallPowerHolder = &aBallHolder;
    mPowers->mPlayerPowerHolder = &aPlayerHolder;
    mPowers->mLockCoverSprite = Texture::Get("icon:lock");
    for (int i = 0; i < 2; ++i) mPowers->mPowerButtonList.push_back(MakeButton(i));
    SceneObject& aNote = GetScene().CreateObject("Notification");
    aNote.AddComponent<WidgetGroup>();
    mNote = &GetScene().CreateObject("Message", &aNote).AddComponent<Text>();
    // The message text is a child of this object, so it starts hidden with it; mNote can still be
    // read directly.
    aNote.SetActive(false);
    mFx->mNotification = &aNote;
  }

  template <class T>
  T& Register(SceneObject& pHolder, BallPowers pId, int pUnlock, const char* pIcon, bool pDirectional) {
    T& p = pHolder.AddComponent<T>();
    p.mBasicInfo.mPowerId = pId;
    p.mBasicInfo.mDirectional = pDirectional;
    p.mStoreInfo.mUnlockLevel = pUnlock;
    p.mStoreInfo.mPowerIcon = Texture::Get(pIcon);
    return p;
  }
  // Takes a PlayerPowers id where Register takes a BallPowers one, and leaves mDirectional at the
  // component's default.
  template <class T>
  T& RegisterPlayer(SceneObject& pHolder, PlayerPowers pId, int pUnlock, const char* pIcon) {
    T& p = pHolder.AddComponent<T>();
    p.mBasicInfo.mPowerId = pId;
    p.mStoreInfo.mUnlockLevel = pUnlock;
    p.mStoreInfo.mPowerIcon = Texture::Get(pIcon);
    return p;
  }

  // Hangs the parts of one button under "Power0" or "Power1". The lock cover starts inactive, so
  // Locked() is false until something activates it, and the label holds "NO POWER" until it is
  // overwritten.
  PowerHandler::PowerButtonClass MakeButton(int pIndex) {
    SceneObject& o = GetScene().CreateObject("Power" + std::to_string(pIndex));
    Image& aIcon = GetScene().CreateObject("Icon", &o).AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    b.mTargetGraphic = &aIcon;
    PowerHandler::PowerButtonClass c;
    c.mPowerButton = &b;
    c.mInactiveCover = &GetScene().CreateObject("Cover", &o).AddComponent<Image>();
    c.mLockCover = &GetScene().CreateObject("Lock", &o).AddComponent<Image>();
    c.mLockCover->GetObject().SetActive(false);
    c.mBoundary = &GetScene().CreateObject("Boundary", &o).AddComponent<Image>();
    c.mPowerText = &GetScene().CreateObject("Label", &o).AddComponent<Text>();
    c.mPowerText->SetText("NO POWER");
    c.mPowerCount = &GetScene().CreateObject("Count", &o).AddComponent<Text>();
    return c;
  }

  static void Own(const std::string& pKey, int pCount) { SettingsStore::Instance().SetInt(pKey, pCount); }
  static int Owned(const std::string& pKey) { return SettingsStore::Instance().GetInt(pKey); }

  // The index must be 0 or 1, since SetUp pushes two records and nothing here checks the range.
  const PowerHandler::PowerButtonClass& Btn(int i) const { return mPowers->mPowerButtonList[static_cast<std::size_t>(i)]; }
  // Returns an empty string when the target graphic is null, is not an Image or has no sprite, so
  // a test can compare names without checking first.
  std::string Icon(int i) const {
    const Image* aIcon = dynamic_cast<Image*>(Btn(i).mPowerButton->TargetGraphic());
    return aIcon && aIcon->GetSprite() ? aIcon->GetSprite()->Name() : "";
  }
  bool Locked(int i) const { return Btn(i).mLockCover->GetObject().ActiveSelf(); }
  std::string Count(int i) const { return Btn(i).mPowerCount->GetText(); }
  void Press(int i) { Btn(i).mPowerButton->Click(); }

  PowerHandler* mPowers = nullptr;
  MeteorBallScript* mMeteor = nullptr;
  BloatBallScript* mBloat = nullptr;
  SwingThrowScript* mSwing = nullptr;
  PlayerSpeedIncreaseScript* mSpeed = nullptr;
  PlayerShield* mShield = nullptr;
  Text* mNote = nullptr;
};

}  // namespace vx::test
