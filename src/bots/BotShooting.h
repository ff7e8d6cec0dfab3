#pragma once
// BotShooting: throws the ball a bot holds. On taking a ball the bot decides at once whether the
// throw is aimed at an opponent or is a miss at a random point of its shooting area, waits two
// seconds, then throws at an opponent still in play; while a team-mate stands in the line of fire
// it tries again each frame with a newly picked opponent.
#include <map>
#include <vector>

#include "core/CourtLayers.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;
class PlayerProperties;

class BotShooting : public Component {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// Seconds between taking a ball and the first throw attempt.
  static constexpr float kShootDelay = 2.0f;
  /// Height of the aim point of an aimed throw, world units, whatever the target's height.
  static constexpr float kAimHeight = 0.037f;
  /// The line-of-fire test: a sphere of this radius swept this far along the throw.
  static constexpr float kLineOfFireRadius = 1.0f;
  static constexpr float kLineOfFireDistance = 10.0f;

  // Set in the scene.
  /// Marker moved to the aim point of each throw attempt.
  Ref<SceneObject> mCrosshair;
  /// Chance of an aimed throw, percent.
  float mAccuracyProbability = 100;
  /// Area whose bounds supply the aim points of misses (on the opponents' half).
  Ref<Collider> mShootingArea;

  // Taken at start.
  Ref<PlayerProperties> mPlayerProperty;
  /// The ids of every player of the bot's team (the bot included) and of the other team, in
  /// player id order.
  std::vector<int> mTeamIndices;
  std::vector<int> mEnemyIndices;
  /// The line-of-fire test sees only the players' hit colliders.
  int mPlayerDamageLayerMask = CourtLayers::Mask(CourtLayers::kPlayerDamage);
  int mPlayerTeam = 0;
  int mEnemyTeam = 0;
  /// The throwing routine in progress (stale once it has ended by itself).
  RoutineHandle mShootRoutine;

  /// The bot has taken a ball: (re)starts the throwing routine.
  void ShootDownPlayer();
  /// The bot was hit or lost its ball: stops the throwing routine.
  void InterruptRoutine();
  /// Decides aim or miss, waits kShootDelay, then throws once the line of fire is clear.
  Routine ShootWithDelay();

  void Start() override;

  static void DescribeFields(FieldTable<BotShooting>& pTable);

 private:
  enum class Attempt { Thrown, NobodyLeft, Blocked };
  /// One throw attempt at a newly drawn opponent of pTargetTeam. Blocked: a team-mate is in the
  /// line of fire (or the drawn player has no profile); try again next frame.
  Attempt AttemptThrow(int pTargetTeam, bool pAimed, Vec3 pMissPoint);
  /// Takes the roster's tables once; a ball may be taken in the first physics step, before Start.
  void SetUp();
  bool mSetUp = false;
};

}  // namespace vx
