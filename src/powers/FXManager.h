#pragma once
// FXManager: the scene's short visual feedback: a particle burst where a ball is diffused and a
// team-coloured burst where a player is hit (each copy made once per ball or player and replayed in
// place), the spinning pointer over the human player, the coin and trophy rewards popping up, a
// short floating notification text, the level-up dialog with the powers the new level unlocks, and
// decorative objects that spin and pulse for as long as the scene lives.
#include <map>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Button;

class FXManager : public Component {
 public:
  /// A death effect plays this far above the hit player's position, world units.
  static constexpr float kDeathFXRaise = 0.5f;

  /// One reward display of the results screen. The widgets are expected to start small in the
  /// scene; the reward grows them to full size and leaves them shown.
  struct CurrencyVariables {
    Ref<SceneObject> mCurrencyDisplay;
    Ref<SceneObject> mCurrencyInfo;
    /// Carries the text label that shows the amount.
    Ref<SceneObject> mCurrencyText;
    /// The group that is shown.
    Ref<SceneObject> mParent;
    static void DescribeFields(FieldTable<CurrencyVariables>& pTable);
  };

  /// The level-up dialog. It counts as set when mMainPanel is.
  struct LevelUpVariables {
    Ref<SceneObject> mMainPanel;
    /// Container of the power cards.
    Ref<SceneObject> mPowerShowCasePanelTransform;
    /// One power card: a picture on its root and a text child "PowerName".
    TemplateRef mPowerDisplayTemplate;
    Ref<Button> mOkButton;
    static void DescribeFields(FieldTable<LevelUpVariables>& pTable);
  };

  /// Seconds of one spin-and-pulse cycle: a whole turn, shrinking, swelling, back to size.
  static constexpr float kPulseStepSeconds = 1.0f;
  static constexpr float kPulseLow = 0.7f;
  static constexpr float kPulseHigh = 1.2f;
  /// Seconds the reward widgets take to grow, and how long the reward routine lasts.
  static constexpr float kRewardGrowSeconds = 1.0f;
  static constexpr float kRewardSeconds = 3.0f;
  /// At this level the dialog's button leads back to the main menu and the power tutorial is armed.
  static constexpr int kPowerTutorialLevel = 2;

  static inline Ref<FXManager> mInstance;

  /// Each ball's copy of the hit effect, by ball id.
  std::map<int, Ref<SceneObject>> mHitFXList;
  /// Each player's copy of the death effect, by player id.
  std::map<int, Ref<SceneObject>> mDeathFXList;

  // Set in the scene.
  /// Parent of every hit and death effect copy.
  Ref<SceneObject> mFXParent;
  /// Death effect template per team, indexed by team id; an empty entry skips the effect.
  std::vector<TemplateRef> mDamageFX;
  /// The hit effect template; empty skips the effect.
  TemplateRef mHitFX;
  /// The spinning pointer shape, and its group: the pointer and a 3D text child "Message".
  Ref<SceneObject> mPointer;
  Ref<SceneObject> mPointerParent;
  /// Seconds of the pointer's spin, and of its display at match start.
  float mTimeLimit = 5;

  /// Decorative objects that spin and pulse while the component lives.
  std::vector<Ref<SceneObject>> mRotateObjects;
  CurrencyVariables mCoinVariable;
  CurrencyVariables mTrophyVariable;
  LevelUpVariables mLevelUpVariables;

  /// The notification: a widget group (its opacity) with a text child "Message".
  Ref<SceneObject> mNotification;
  /// Seconds of the notification's rise and fade, and how far it rises (canvas units).
  static constexpr float kNotifySeconds = 1.5f;
  static constexpr float kNotifyRise = 150;

  RoutineHandle mPlayerPointerRoutine;
  RoutineHandle mNotifyRoutine;
  RoutineHandle mCoinShowRoutine;
  RoutineHandle mTrophyShowRoutine;

  /// A ball was diffused at pPoint (world).
  void SpawnHitFX(Vec3 pPoint, int pBallId);
  /// Player pPlayerId of team pTeamIndex was hit standing at pPoint (world).
  void SpawnDeathFX(int pTeamIndex, Vec3 pPoint, int pPlayerId);
  /// Shows the pointer group over the human player with pText for pSeconds of game time.
  void PointAtPlayer(float pSeconds, const std::string& pText);
  /// Hides the pointer group.
  void DisablePointer();
  /// Shows the coins and trophies a match earned (nothing in the practice match).
  void ShowCurrency(int pCoins, int pTrophies);
  /// Grows one reward display into view with pAmount on its label; lasts kRewardSeconds.
  Routine CurrencyRoutine(CurrencyVariables pVariables, int pAmount);
  /// An amount as a reward label shows it: "+25" above 0, "0" and "-5" as they are.
  static std::string CurrencyLabel(int pAmount);
  Routine PointerRoutine(float pSeconds, std::string pText);
  /// Shows pText rising and fading; a new text restarts it from the bottom.
  void NotificationFX(const std::string& pText);
  Routine NotifyRoutine();
  /// Opens the level-up dialog with a card for every power unlocking at the persisted level; a
  /// level that unlocks nothing closes it again at once.
  void DisplayLevelUp();
  /// Hides the level-up dialog (bound to its close control in the scene).
  void CloseLevelUpDialogBox();
  /// Turns pObject about its up axis and pulses its scale around the scale it has when the
  /// routine begins, one cycle every three seconds, for as long as it runs.
  Routine SpinAndPulse(Ref<SceneObject> pObject);
  /// Waits pSeconds of game time, then makes pObject inactive if it still exists.
  Routine DestroyRoutine(Ref<SceneObject> pObject, float pSeconds);

  void Awake() override;
  /// Starts one spin-and-pulse routine per decorative object.
  void Start() override;

  static void DescribeFields(FieldTable<FXManager>& pTable);

 private:
  /// Shows a pooled copy again at pLocalPoint within mFXParent and replays its particles.
  static void Replay(SceneObject& pCopy, Vec3 pLocalPoint);
  SceneObject& MakeCopy(const TemplateRef& pTemplate, Vec3 pWorldPoint);
};

}  // namespace vx
