#pragma once
// VX_BotMovement: where a bot walks each frame (dodge, chase a free ball, wander). So far it holds
// only the values set in the scene and the fields that ball play writes; the behaviour is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class ClipPlayer;
class Collider;

class VX_BotMovement : public Component {
 public:
  /// The bot's root object, which is moved.
  Ref<SceneObject> mBotPlayer;
  /// Marker whose position is the bot's current target; (0, 0, 0) means no target.
  Ref<SceneObject> mTargetPos;
  Ref<ClipPlayer> mBotAnimation;
  /// Walking speed, world units per second.
  float mBotSpeed = 0;
  /// Chance of dodging a traced ball, percent.
  float mEvasionProbability = 100;
  /// Seconds left before the next wander target, and what it is reset to.
  float mWaitTime = 1;
  float mTimeLimit = 1;
  /// The bot's playing zone (bounds of dodge steps and of the balls it chases).
  Ref<Collider> mMovementArea;
  /// The roaming area that supplies wander points; ball play switches it between the team's
  /// attack area (holding) and defence area (after a throw).
  Ref<Collider> mRandomMovementArea;
  /// The bot chooses new targets only while set.
  bool GameActive = false;
  /// Chasing a free ball; cleared by ball play when the bot takes one.
  bool mChasingBall = false;
  /// The chased ball's object; cleared by ball play when the bot takes a ball.
  Ref<SceneObject> mChasingBallPos;
  int mChasingBallId = -1;
  int mMaxDepth = 30;
  /// Length of one dodge step, world units.
  float mEvadeDistance = 0.5f;
  /// Seconds a Blue bot waits between ball searches.
  float mChaseWaitLimit = 3;

  static void DescribeFields(FieldTable<VX_BotMovement>& pTable);
};

}  // namespace vx
