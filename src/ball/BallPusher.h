#pragma once
// BallPusher: a trigger volume at the net that keeps slow balls from coming to rest inside it by
// nudging them along the volume's forward axis (set by the object's rotation in the scene).
#include <map>

#include "core/BallProfile.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;

class BallPusher : public Component {
 public:
  /// A ball slower than this (world units per second) inside the volume is pushed.
  static constexpr float kSlowSpeed = 1.4f;
  /// Impulse of one push along the forward axis, newton-seconds.
  static constexpr float kPushImpulse = 1.2f;

  /// The balls inside now, by ball id.
  std::map<int, BallLink> mBallsInNet;
  /// Each recorded ball's check routine.
  std::map<int, RoutineHandle> mCheckRoutines;

  void OnTriggerEnter(Collider& pOther) override;
  void OnTriggerExit(Collider& pOther) override;

 private:
  Routine CheckBall(int pBallId);
};

}  // namespace vx
