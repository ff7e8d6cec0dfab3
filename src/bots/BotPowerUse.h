#pragma once
// BotPowerUse: makes a bot use its powers now and then. At every tick of its interval, while the
// bot is in play and the match runs, it rolls against its power-use chance (set by the bot level)
// and on success asks for its player power (six times in ten) or its ball power, then cools down.
// Whether the bot has a power of that kind left is the power handler's to decide.
#include "core/EventOf.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PlayerProperties;

class BotPowerUse : public Component {
 public:
  /// A bot asks to activate its player power (pPlayerPower) or its ball power. The power handler
  /// subscribes while it is active.
  using PowerRequest = void(int pPlayerId, bool pPlayerPower);
  static inline EventOf<PowerRequest> OnPowerRequest;
  /// Chances in ten of a player power rather than a ball power.
  static constexpr int kPlayerPowerShare = 6;
  /// The shortest interval between tries, seconds.
  static constexpr int kMinWait = 2;

  /// Chance of using a power at each try, percent; set by the bot level.
  float mPowerProbability = 0;
  /// Seconds after a use during which the bot makes no further use.
  float mCoolDown = 15;
  /// False during the cool-down.
  bool mPowersActivated = true;
  /// Seconds between tries; drawn anew (below its value) whenever the component becomes active.
  float mWaitTime = 30;
  Ref<PlayerProperties> mPlayerProperties;
  bool mPlayerOut = false;
  RoutineHandle mActionRoutineVariable;
  RoutineHandle mCoolDownRoutine;

  void OnEnable() override;
  void OnDisable() override;
  void OnOut(int pPlayerId, int pTeamId);
  void OnIn(int pPlayerId, int pTeamId);
  /// One try: nothing while cooling down; else a roll, a request and the cool-down.
  void UsePower();
  void ChoosePowerType();
  void ActionRoutineInitializer();
  Routine ActionCoroutine();
  Routine CoolDownRoutine();

  static void DescribeFields(FieldTable<BotPowerUse>& pTable) {
    pTable.Field("mPowerProbability", &BotPowerUse::mPowerProbability)
        .Field("mCoolDown", &BotPowerUse::mCoolDown)
        .Field("mWaitTime", &BotPowerUse::mWaitTime);
  }

 private:
  int PlayerId() const;
};

}  // namespace vx
