#pragma once
// BotShooting: throws the ball a bot holds, two seconds after it took it. So far it holds only the
// values set in the scene and the operations ball play calls; the behaviour is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;

class BotShooting : public Component {
 public:
  /// Marker moved to the aim point of each throw attempt.
  Ref<SceneObject> mCrosshair;
  /// Chance of an aimed throw, percent.
  float mAccuracyProbability = 100;
  /// Area whose bounds supply the aim points of misses.
  Ref<Collider> mShootingArea;
  RoutineHandle mShootRoutine;

  /// The bot has taken a ball: (re)starts the throwing routine.
  void ShootDownPlayer();
  /// The bot was hit or lost its ball: stops the throwing routine.
  void InterruptRoutine();

  static void DescribeFields(FieldTable<BotShooting>& pTable);
};

}  // namespace vx
