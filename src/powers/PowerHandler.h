#pragma once
// PowerHandler: the registry and controller of the powers of a match scene. It registers the ball
// and player power components by identifier, picks the powers the human player carries from the
// owned counts and binds them to the two power buttons (or shows a locked preview), activates
// powers for the human player and for bots, runs each power's active period and the buttons'
// shared cool-down, and consumes and persists the counts. Ball management goes through it to put
// a ball power on a thrown ball and take it off again.
#include <string>
#include <utility>
#include <vector>

#include "ball/BallPlayHooks.h"
#include "core/PowerIds.h"
#include "platform/io/FieldTable.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class BallPowerParentScript;
class Button;
class Image;
class PlayerPowerParentScript;
class Text;

class PowerHandler : public Component, public BallPowerRules {
 public:
  using BallPowers = vx::BallPowers;
  using PlayerPowers = vx::PlayerPowers;
  using PowerType = vx::PowerType;

  /// One on-screen power button and the pictures and labels over it.
  struct PowerButtonClass {
    /// Its target graphic is the picture that shows the bound power's icon.
    Ref<Button> mPowerButton;
    /// Fill 0..1: the share of the cool-down still to run.
    Ref<Image> mInactiveCover;
    /// Shown over a button that carries no usable power.
    Ref<Image> mLockCover;
    /// The ready highlight.
    Ref<Image> mBoundary;
    /// Cleared when a power is bound.
    Ref<Text> mPowerText;
    /// The bound power's remaining count.
    Ref<Text> mPowerCount;

    static void DescribeFields(FieldTable<PowerButtonClass>& pTable);
  };

  static inline Ref<PowerHandler> mInstance;

  // Set in the scene.
  Ref<SceneObject> mBallPowerHolder;
  Ref<SceneObject> mPlayerPowerHolder;
  /// Put on a lock cover by the look-ahead preview.
  TexturePtr mLockCoverSprite;
  /// Seconds of the buttons' shared cool-down.
  float mCoolDownTime = 15;
  /// Element 0 is the first button (a ball power by default), element 1 the second (a player power).
  std::vector<PowerButtonClass> mPowerButtonList;

  /// The registered powers, in registration order (every search takes the first match).
  std::vector<std::pair<BallPowers, Ref<BallPowerParentScript>>> mBallPowers;
  std::vector<std::pair<PlayerPowers, Ref<PlayerPowerParentScript>>> mPlayerPowers;
  /// The power a button carries or previews; None while no button does.
  BallPowers mBallProfileButton = BallPowers::None;
  PlayerPowers mPlayerProfileButton = PlayerPowers::None;
  RoutineHandle mCoolDownRoutine;
  /// A button's click action is bound at most once per scene.
  bool mFirstButtonSet = false;
  bool mSecondButtonSet = false;

  /// Registers the power components of the two holders (at creation).
  void InitializePowers();
  /// Picks the human player's powers from the owned counts and sets up both buttons.
  void InitializePlayerInfo();

  /// Activate a power of player pPlayerId: the human player's buttons, or a bot. A human request that
  /// cannot be met shows "Power Not Available!"; a bot's is ignored.
  void ActivateBallPower(int pPlayerId);
  void ActivatePlayerPower(int pPlayerId);
  void ActivateSecondaryBallPower(int pPlayerId);
  void ActivateSecondaryPlayerPower(int pPlayerId);
  /// Puts a second power of the other kind on the button that has none of its own kind (pList holds
  /// the powers with a count left after the first draws).
  void ActivateSecondaryBallPowers(std::vector<BallPowers> pList);
  void ActivateSecondaryPlayerPowers(std::vector<PlayerPowers> pList);
  void SetFirstButtonFunction(int pPlayerId, bool pSecondaryPower);
  void SetSecondButtonFunction(int pPlayerId, bool pSecondaryPower);
  /// A locked button previews the power unlocking at the player's level, else looks ahead.
  void SetLockPowerDisplay(int pPlayerId, int pButtonIndex);
  void AlternatePowerButtonCover(int pPlayerId, int pButtonIndex);

  /// Start the power's active period for the player (nothing for an unregistered power).
  void EndBallPower(int pPlayerId, BallPowers pBallPower);
  void EndPlayerPower(int pPlayerId, PlayerPowers pPlayerPower);
  Routine BallPowerCoolDown(int pPlayerId, float pSeconds);
  Routine PlayerPowerCoolDown(int pPlayerId, float pSeconds);
  /// Both buttons cool down together after a human activation.
  void StartPowerSystemCoolDown();
  Routine CoolDown();
  void StopCoolDownRoutines();

  /// Applies pBallPower to ball pBallId, just thrown.
  void UseBallPower(int pBallId, BallPowers pBallPower) override;
  /// Undoes the power the ball's last throw carried.
  void DiffuseBallPower(int pBallId) override;
  Vec3 CustomDirection(BallPowers pPower, Vec3 pFrom, Vec3 pTarget, int pBallId, int pTeam) override;
  void UsePlayerPower(int pPlayerId, PlayerPowers pPlayerPower);
  /// The registered component of a power, or null.
  BallPowerParentScript* GetBallPower(BallPowers pBallPower) const;
  PlayerPowerParentScript* GetPlayerPower(PlayerPowers pPlayerPower) const;

  /// The persisted key of a power's owned count.
  static std::string CountKey(BallPowers pBallPower);
  static std::string CountKey(PlayerPowers pPlayerPower);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Keys 1 and 2 (and a gamepad's shoulder buttons) press the two buttons.
  void Update() override;

  static void DescribeFields(FieldTable<PowerHandler>& pTable);

 private:
  /// The activation shared by the four operations: one kind, the primary or the secondary power.
  void Activate(int pPlayerId, PowerType pKind, bool pSecondary);
  /// Shows a bound power on a button: text cleared, count, icon.
  void ShowOnButton(int pButtonIndex, int pCount, const TexturePtr& pIcon);
  void BindButton(int pButtonIndex, void (PowerHandler::*pActivate)(int), int pPlayerId);
  void PressButton(int pButtonIndex);
  static void Notify(const std::string& pText);
};

}  // namespace vx

