#pragma once
// GameEventManager: the hub of game-wide notifications: pausing, resuming, a player claiming or
// leaving a ball. Events and pause flag outlive every scene: subscribers unsubscribe when inactive.
#include <map>
#include <vector>

#include "core/EventOf.h"
#include "core/PlayerStats.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class GameEventManager : public Component {
 public:
  using PauseGame = void();
  using ResumeGame = void();
  using BallClaimed = void(int pPlayerId, int pBallId);
  using BallLeft = void(int pPlayerId, int pBallId);

  /// The first manager created; a later scene's manager takes over once it is gone.
  static inline Ref<GameEventManager> mInstance;

  static inline EventOf<PauseGame> OnPause;
  static inline EventOf<ResumeGame> OnResume;
  static inline EventOf<BallClaimed> OnPlayerClaimingBall;
  static inline EventOf<BallLeft> OnPlayerLeavingBall;

  /// Set by GamePaused, cleared by GameResumed.
  static inline bool mGamePaused = false;

  /// Pauses only when someone listens: with no subscriber to OnPause nothing changes.
  static void GamePaused();
  /// Resumes only when someone listens: with no subscriber to OnResume nothing changes.
  static void GameResumed();
  /// Called every physics step in which a ball is inside a player's claim volume. Raises nothing:
  /// the bots' chase stays as it is while a ball is only being claimed, and their claim handler
  /// is never reached in a match.
  static void ClaimingBall(int pPlayerId, int pBallId);
  /// The counterpart for a player leaving a ball; raises nothing either. Only tests call it: no
  /// component reports trigger exits to contact dispatch.
  static void LeavingBall(int pPlayerId, int pBallId);

  void Awake() override;
};

}  // namespace vx
