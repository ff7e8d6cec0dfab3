#pragma once
// VX_BotMovement: where a bot walks each frame. In this order of priority it steps aside from a
// thrown ball that the net sensor says is coming at it, runs for a free ball inside its zone, or
// wanders to a random point of its roaming area; then it walks towards that point and plays the
// walking or standing clip.
#include <map>
#include <vector>

#include "core/CachedBounds.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class ClipPlayer;
class Collider;
class PlayerProperties;

class VX_BotMovement : public Component {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// The dodge state: which evasion step the next target is. The four dodge directions are fixed
  /// world directions.
  enum class BotState : int32_t {
    Random = 0,       ///< a random point of the roaming area (wandering)
    EvadeLeft = 1,    ///< one step towards +x
    EvadeRight = 2,   ///< one step towards -x
    EvadeTop = 3,     ///< one step towards -z
    EvadeBottom = 4,  ///< one step towards +z
    Idle = 5          ///< stand where the bot is
  };
  /// What a target is computed for. EvadeZone is never chosen and leaves the target as it is.
  enum class MovementMode : int32_t { EvadeBall = 0, EvadeZone = 1, ChaseBall = 2, Default = 3 };

  /// Seconds that must pass between two accepted changes of dodge direction.
  static constexpr float kDirectionChangeGap = 0.3f;
  /// While the count of accepted changes is at most this, a change goes the way asked; past it
  /// (after 101 changes) the next one restores the last direction and the count starts again.
  static constexpr float kMaxDirectionChanges = 100;

  // Set in the scene.
  /// The bot's root object, which is moved.
  Ref<SceneObject> mBotPlayer;
  /// Marker whose position is the bot's current target; (0, 0, 0) means no target.
  Ref<SceneObject> mTargetPos;
  /// Plays "idle@loop" and "run@loop"; its object is turned to face the walking direction.
  Ref<ClipPlayer> mBotAnimation;
  /// Walking speed, world units per second; taken from the bot's profile at start.
  float mBotSpeed = 0;
  /// The bot's own clock, seconds of game time.
  float mTimer = 0;
  /// Chance of dodging a traced ball, percent (the net sensor reads it).
  float mEvasionProbability = 100;
  /// Seconds left before the next wander target, and what it is reset to.
  float mWaitTime = 1;
  float mTimeLimit = 1;
  /// mTimer at the last accepted change of dodge direction.
  float mPrevTime = 0;
  /// The bot's playing zone: dodge steps stay inside its bounds and only balls inside it are chased.
  Ref<Collider> mMovementArea;
  /// The roaming area that supplies wander points; ball play switches it between the team's
  /// attack area (holding) and defence area (after a throw).
  Ref<Collider> mRandomMovementArea;
  /// The child "Sensors/TrajectorySensor", in whose local frame the net sensor tells the sides.
  Ref<SceneObject> mTrajectoryTransform;
  /// The bot chooses new targets only while set (pause and resume clear and set it).
  bool GameActive = false;
  /// Dodging; set by an accepted direction change, cleared by the net sensor.
  bool mEvadeMode = false;
  /// Chasing a free ball; cleared by ball play when the bot takes one.
  bool mChasingBall = false;
  /// While positive (seconds) the bot does not look for balls; the net sensor sets it.
  float mEvasionFatigueTimer = 0;
  /// The chased ball's object; cleared by ball play when the bot takes a ball.
  Ref<SceneObject> mChasingBallPos;
  int mChasingBallId = -1;
  /// Evasion steps evaluated for the current target, and the limit beyond which the bot stands.
  float mDepthCounter = 0;
  int mMaxDepth = 30;
  /// The bot met a z edge of its zone while dodging.
  bool mCornerCheck = false;
  /// Length of one dodge step, world units.
  float mEvadeDistance = 0.5f;
  /// The z direction tried when an x step is blocked.
  BotState mAltMoveBotState = BotState::EvadeBottom;
  /// The current dodge state, and the last dodge direction accepted.
  BotState mMoveBotState = BotState::Random;
  BotState mPrevMoveState = BotState::Random;
  float mDirectionChangeCounter = 0;
  /// Copied from the bot's profile at start.
  int mTeamId = 0;
  int mPlayerId = 0;
  /// The balls this bot may chase, rebuilt by every ball search.
  std::vector<BallLink> mStrayBallsList;
  Ref<PlayerProperties> mPlayerProperty;
  /// Seconds since the last ball search, and how long a Blue bot waits between searches.
  float mChaseWaitTimer = 0;
  float mChaseWaitLimit = 3;

  // Event handlers.
  void GamePaused();
  void GameResumed();
  /// A player has claimed a ball: the chase of that ball ends. The player id is not used.
  /// Nothing in the game raises the claim event today (GameEventManager::ClaimingBall raises
  /// nothing), so only tests reach this.
  void BallClaimedByPlayer(int pPlayerId, int pBallid);

  /// The net sensor asks the bot to dodge in direction aMoveState (EvadeLeft or EvadeRight).
  /// pBallId names the ball for the event log only. Ignored when it is the direction the bot
  /// has, or within kDirectionChangeGap seconds of the bot's clock start or last change.
  void SetBulletEvadeMode(BotState aMoveState, int pBallId = -1);
  /// Places the target marker for a mode.
  void CalculateMovement(MovementMode pState);

  /// The decision of one frame: dodge, chase or wander.
  void ChooseAction();
  /// Rebuilds mStrayBallsList.
  void SearchBalls();
  /// The chase target: the chased ball's spot, or the bot's own position on the frame a chase
  /// starts (or when there is nothing to chase).
  Vec3 ChaseBall();
  /// The target of one evasion step in direction pState; may call itself, at most mMaxDepth
  /// times per target, after which it gives (0, 0, 0).
  Vec3 EvadeBullet(BotState pState);
  /// Walks towards the target at mBotSpeed, never past it, and plays the matching clip.
  void MoveBot();
  /// Turns the animated object about the vertical axis to face pTarget.
  void AnimationController(Vec3 pTarget);
  /// Ends the chase (the ball's own chaser mark stays).
  void ResetChase();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void DescribeFields(FieldTable<VX_BotMovement>& pTable);

 private:
  /// The bot's own record in the roster (looked up on each use), or null.
  PlayerProfile* OwnProfile() const;
  Vec3 BotPosition() const;
  bool InsideMovementArea(Vec3 pPoint);
  Vec3 TargetPosition() const;
  void SetTarget(Vec3 pTarget);
  /// The zones' bounds, tested several times a frame.
  CachedBounds mMovementBounds, mRandomMovementBounds;
};

}  // namespace vx

VX_ENUM_NAMES(vx::VX_BotMovement::BotState, {"Random", vx::VX_BotMovement::BotState::Random},
              {"EvadeLeft", vx::VX_BotMovement::BotState::EvadeLeft},
              {"EvadeRight", vx::VX_BotMovement::BotState::EvadeRight},
              {"EvadeTop", vx::VX_BotMovement::BotState::EvadeTop},
              {"EvadeBottom", vx::VX_BotMovement::BotState::EvadeBottom},
              {"Idle", vx::VX_BotMovement::BotState::Idle});
