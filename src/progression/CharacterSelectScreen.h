#pragma once
// CharacterSelectScreen: the store. It sells and selects hats, ball powers, player powers and
// arenas for coins, through a scrolling list (a buy or select button per entry) and a one-item view
// (previous/next arrows, a shared select and buy button, an information box, the turning hat
// model). Everything bought or chosen goes straight to the settings store; a purchase takes the
// coins and grants the item in one committed write, so it never half-happens.
#include <map>
#include <string>
#include <vector>

#include "core/TutorialHooks.h"
#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/store/SettingsStore.h"
#include "powers/BallPowerParentScript.h"
#include "powers/PlayerPowerParentScript.h"
#include "progression/StoreManager.h"

namespace vx {

class Button;
class Image;
class RectTransform;
class RotateModel;
class Text;

class CharacterSelectScreen : public Component, public TutorialStore {
 public:
  enum class StorePanel { Characters = 0, BallPowers = 1, PlayerPowers = 2, Arena = 3 };

  using AccessoryInfo = StoreManager::AccessoryInfo;
  using ArenaInfo = StoreManager::ArenaInfo;
  struct BallPowerRecord {
    BallPowers mId = BallPowers::None;
    BallPowerParentScript::BallPowerStoreInfo mStoreInfo;
  };
  struct PlayerPowerRecord {
    PlayerPowers mId = PlayerPowers::None;
    PlayerPowerParentScript::PlayerPowerStoreInfo mStoreInfo;
  };

  static constexpr const char* kNotEnoughCoins = "Not Enough Coins!";
  static constexpr const char* kItemBought = "Item Bought!";
  static constexpr const char* kArenaBought = "Arena Bought!";
  static constexpr const char* kSelect = "Select";
  static constexpr const char* kSelected = "Selected";
  /// Achievement hats: the hat at kKillHat needs kKillGoal kills, the one at kWinHat kWinGoal wins.
  static constexpr int kKillHat = 4;
  static constexpr int kKillGoal = 50;
  static constexpr int kWinHat = 6;
  static constexpr int kWinGoal = 20;
  /// Seconds of a scroll to a section.
  static constexpr float kScrollSeconds = 0.5f;

  // ---- One-item view (set in the scene) ----
  /// Parent of one displayed model per hat, in catalogue order; copies of the catalogue's hat
  /// models are made here when it holds fewer.
  Ref<SceneObject> characterParent;
  Ref<Text> txtSelect;
  Ref<SceneObject> mSelectButton;
  /// Has a child label "CoinsNeeded".
  Ref<SceneObject> mBuyButton;
  /// Has a child label "Message".
  Ref<SceneObject> mAchievementInfo;
  Ref<Text> mBallPowerCount;
  Ref<Text> mBallPowerSummary;
  Ref<Text> mBallPowerName;
  Ref<Image> mBallPowerIcon;
  Ref<Text> mPlayerPowerCount;
  Ref<Text> mPlayerPowerSummary;
  Ref<Text> mPlayerPowerName;
  Ref<Image> mPlayerPowerIcon;
  Ref<Text> mArenaName;
  Ref<Image> mArenaImage;
  /// The RotateModel on the same object, taken when created.
  Ref<RotateModel> mModelRotator;
  /// Layout: the details shown per section (each may be absent): the hat view with its name
  /// label and the 3D stage (a camera over characterParent), the power view, the arena view.
  Ref<SceneObject> mHatView;
  Ref<Text> mHatName;
  Ref<SceneObject> mModelStage;
  Ref<SceneObject> mPowerView;
  Ref<SceneObject> mArenaView;
  /// Screens drawn over everything 3D (the menu's canvases) that would show through the model
  /// window: hidden while the store is shown, shown again when it closes.
  std::vector<Ref<SceneObject>> mCoveredWhileOpen;

  // ---- Coin and trophy labels ----
  Ref<Text> mPlayerCoinText;
  /// The menu's coin label, outside the store.
  Ref<Text> mMainCoinText;
  Ref<Text> mPlayerTrophyText;

  // ---- Section panels (held only) ----
  Ref<SceneObject> mShopPanels;
  Ref<SceneObject> mCharacterSelectPanel;
  Ref<SceneObject> mBallPowerPanel;
  Ref<SceneObject> mPlayerPowerPanel;
  Ref<SceneObject> mArenalPanel;
  std::map<StorePanel, Ref<SceneObject>> mStorePanels;

  // ---- List ----
  Ref<RectTransform> ScrollContent;
  Ref<SceneObject> CharacterParentPanel;
  Ref<SceneObject> PowerParentPanel;
  Ref<SceneObject> ArenaParentPanel;
  /// Entry templates: when a list parent holds fewer entries than there are items, copies are
  /// made and their buttons bound to this screen; then the list is stacked top-down.
  TemplateRef mHatEntry;
  TemplateRef mPowerEntry;
  TemplateRef mArenaEntry;
  /// Entries per row of the list, and the canvas units between entries and around sections.
  int mListColumns = 3;
  float mListGap = 14;
  /// Scroll heights of the hat, power and arena sections (set again when the list is stacked).
  std::vector<float> mSectionHeights{300, 1210, 1735};
  std::vector<Ref<Text>> mCountText;
  Ref<RectTransform> mMask;
  Ref<SceneObject> mStencil;
  TexturePtr mHighlightPanel;
  TexturePtr mNormalPanel;
  Ref<Image> mTempPanel;
  TexturePtr mSelectButtonImage;
  TexturePtr mSelectedButtonImage;
  /// The four section buttons, in StorePanel order.
  std::vector<Ref<Button>> mPanelButtons;
  /// The court floor material.
  MaterialPtr mFloorMaterial;

  // ---- Browsing state ----
  int currentIndexCount = -1;
  int loopCount = -1;
  int mCharacterLoopCount = 0;
  int mBallPowerLoopCount = -1;
  int mPlayerPowerLoopCount = -1;
  int mArenaLoopCount = -1;
  int mSelectedStuff = 0;
  StorePanel mStorePanelSelected = StorePanel::Characters;

  // ---- Catalogues ----
  std::vector<AccessoryInfo> mAccessoryInfo;
  std::vector<ArenaInfo> mArenaInfo;
  std::map<int, BallPowerRecord> mBallPowerInfo;
  std::map<int, PlayerPowerRecord> mPlayerPowerInfo;

  /// Refreshes everything from the catalogue, the power registry and the settings store.
  void Initialize();
  void FillCharacterSection();
  void FillPowerSection();
  void FillArenaSection();

  // ---- List handlers ----
  void OnClickCharacterSelectButton(int id);
  void OnClickCharacterBuyButton(int id);
  void BuyCharacter(int aPlayerCoins, int id);
  void OnClickArenaSelectButton(int id);
  void OnClickArenaBuyButton(int id);
  void BuyArena(int pPlayerCoins, int id);
  /// Entry id of the power section: ball powers first, then player powers.
  void OnClickPowerBuyButton(int id);
  void BuyBallPowers(int aPlayerCoins, int id);
  void BuyPlayerPowers(int aPlayerCoins, int id);

  // ---- Sections ----
  /// Section button 1 to 4 (hats, ball powers, player powers, arenas).
  void SwitchPanel(int pIndex);
  /// Scrolls the list to section 1 (hats), 2 (powers) or 3 (arenas).
  void NavigateToPanel(int id) override;
  /// Makes section button pIndex (1 to 4) the one not clickable.
  void ButtonEffects(int pIndex);

  // ---- One-item view ----
  void OnNextButtonClicked();
  void OnPreviousButtonClicked();
  /// Shows item currentIndexCount of the current section.
  void ShowItem();
  void OnSelectButtonPressed();
  void OnBuyButtonPressed();
  void OnCloseButtonPressed();

  /// The stored balance ("PlayerCoins", 0 when absent).
  static int PlayerCoins();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldTable<CharacterSelectScreen>& pTable);

 private:
  /// Takes pCost coins from pPlayerCoins and writes pGrant with the new balance in one committed
  /// transaction; logs the purchase and updates both coin labels. False (nothing changed) when the
  /// balance cannot cover the cost or the write failed.
  bool Purchase(int pPlayerCoins, int pCost, const char* pKind, const std::string& pName,
                std::vector<SettingsStore::Row> pGrant);
  void SetCoinLabels(int pCoins);
  /// One more use of power id of pInfo; its list entry is pFirstEntry + id.
  template <class Record>
  void BuyPower(const std::map<int, Record>& pInfo, int pPlayerCoins, int id, const char* pKind, int pFirstEntry,
                StorePanel pPanel);
  void AchievementCheck(int pObjectId);
  void ShowHatModel();
  void PutArenaOnFloor(int pIndex);
  void Highlight(SceneObject* pEntry);
  void ClearHighlight();
  /// Entries made from the templates, their buttons bound, then the list stacked top-down.
  void BuildList();
  void MakeEntries(SceneObject* pParent, const TemplateRef& pTemplate, int pCount, int pKind);
  bool mListBuilt = false;
  std::vector<Ref<SceneObject>> mHiddenByOpening;
};

}  // namespace vx

VX_ENUM_NAMES(vx::CharacterSelectScreen::StorePanel, {"Characters", vx::CharacterSelectScreen::StorePanel::Characters},
              {"BallPowers", vx::CharacterSelectScreen::StorePanel::BallPowers},
              {"PlayerPowers", vx::CharacterSelectScreen::StorePanel::PlayerPowers},
              {"Arena", vx::CharacterSelectScreen::StorePanel::Arena});
