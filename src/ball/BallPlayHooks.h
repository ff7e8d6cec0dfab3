#pragma once
// What ball play asks of the rooms above it, as small interfaces they offer through Hook<I> when
// they wake (see core/Hook.h). Each call stands where the rule puts it, so the order of a hit or a
// throw is the same whoever answers.
#include "core/BallProfile.h"
#include "core/PowerIds.h"
#include "platform/runtime/Math.h"

namespace vx {

class RigidBody;

/// The bots: a bot took a ball, threw it, or must give up a throw it is waiting to make; the net
/// sensor watches every new throw so bots in its path can step aside.
class BotOrders {
 public:
  virtual ~BotOrders() = default;
  /// The bot stops running for a ball, starts its delayed throw and, in a match, roams its team's
  /// attack area.
  virtual void BotTookBall(int pBotId) = 0;
  /// In a match, the bot falls back to its team's defence area.
  virtual void BotThrew(int pBotId) = 0;
  virtual void StopBotThrow(int pBotId) = 0;
  virtual void TraceThrow(RigidBody* pBall, BallProfile& pProfile, Vec3 pDirection, Vec3 pLaunch) = 0;
};

/// The powers: what a ball power does to a thrown ball.
class BallPowerRules {
 public:
  virtual ~BallPowerRules() = default;
  virtual void UseBallPower(int pBallId, BallPowers pPower) = 0;
  virtual void DiffuseBallPower(int pBallId) = 0;
  /// The direction a directional power gives a throw from pFrom aimed at pTarget; zero when the
  /// power has none (the thrower's own direction stands).
  virtual Vec3 CustomDirection(BallPowers pPower, Vec3 pFrom, Vec3 pTarget, int pBallId, int pTeam) = 0;
};

/// The matchmaking imitation: the balls stay hidden until it has shown the players.
class MatchIntro {
 public:
  virtual ~MatchIntro() = default;
  virtual void DisableBalls() = 0;
};

/// The match screens: the team counters and the human player's labels.
class ScoreBoard {
 public:
  virtual ~ScoreBoard() = default;
  /// One point to the team pTeam.
  virtual void AddTeamPoint(int pTeam) = 0;
  virtual void ShowHumanPoints(int pPoints) = 0;
  virtual void ShowHumanHits(int pHits) = 0;
  /// The human player's line of points after a hit.
  virtual void UpdatePlayerPoints() = 0;
};

}  // namespace vx
