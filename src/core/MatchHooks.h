#pragma once
// What the match core asks of the rooms above it, as small interfaces they offer through Hook<I>
// when they wake (see core/Hook.h): the match screens, the tutorials, the balls, the bots' and the
// human player's controls. Each call stands where the rule puts it, in the same order.
#include "platform/runtime/Ref.h"

namespace vx {

class Tag_PlayerMovement;
class VX_BotMovement;

/// The match screens (flow): whether the match is over, the team counters, the ends, the
/// interface of the camera view.
class MatchScreens {
 public:
  virtual ~MatchScreens() = default;
  virtual bool IsGameOver() const = 0;
  /// The team counter of pTeam (points scored by that team's hits).
  virtual int TeamPoints(int pTeam) const = 0;
  /// A team has nobody left in play; pWinner won the round.
  virtual void RoundOver(int pWinner) = 0;
  virtual void GameOver(int pWinner) = 0;
  /// Leaves the match for the main menu.
  virtual void GoToMainMenu() = 0;
  /// View 1 shows the top-down interface, any other the score board.
  virtual void SwitchUI(int pId) = 0;
};

/// The tutorials (services).
class TutorialSteps {
 public:
  virtual ~TutorialSteps() = default;
  virtual void InitialTutSteps(int pStep) = 0;
  virtual void PowerUseTutSteps(int pStep) = 0;
};

/// Ball play (ball): what happens to the balls of a player who goes out.
class BallRules {
 public:
  virtual ~BallRules() = default;
  /// The player's held ball falls free.
  virtual void DropBall(int pPlayerId, int pBallId) = 0;
  /// Balls drawn to or chased by the player are let go.
  virtual void ReleasePlayersBalls(int pPlayerId) = 0;
};

/// The players' controls: a bot's movement (bots) and the human player's movement, mover and
/// touch input (control), switched off while the player is out.
class BotSwitch {
 public:
  virtual ~BotSwitch() = default;
  virtual void SetBotRunning(const Ref<VX_BotMovement>& pMovement, bool pOn) = 0;
};
class HumanControls {
 public:
  virtual ~HumanControls() = default;
  /// Movement, the mover's collider and throw taps on or off; pMovement may be none.
  virtual void SetHumanControls(const Ref<Tag_PlayerMovement>& pMovement, bool pOn) = 0;
};

}  // namespace vx
