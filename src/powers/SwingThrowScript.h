#pragma once
// SwingThrowScript: the throw leaves turned to one side, a constant sideways force bends it back
// towards the aim, and the ball's lethal sphere spins fast while it flies.
#include <map>

#include "powers/BallPowerParentScript.h"

namespace vx {

class RigidBody;

class SwingThrowScript : public BallPowerParentScript {
 public:
  /// Chances in ten that a throw turns to side -1 (else +1).
  static constexpr int kLeftShare = 6;
  /// The lowest forward share (along the thrower's forward z) a turned throw keeps.
  static constexpr float kMinForward = 0.5f;

  /// The side drawn at each ball's latest swing throw: -1 or +1.
  std::map<int, int> mBallDirection;
  /// The running spin routine of each ball.
  std::map<int, RoutineHandle> mBallRotateRoutine;
  /// Strength of the sideways force.
  float mForceConstant = 2.5f;
  /// Spin rate of the lethal sphere, degrees per second.
  float mTorque = 3000;
  /// Turn of the throw, degrees.
  float mAngle = 30;

  void UseBallPower(int pBallId) override;
  void DiffuseBallPower(int pBallId) override;
  Vec3 SetCustomDirection(Vec3 pThrowerPosition, Vec3 pTargetPosition, int pBallId, int pTeamId) override;

  /// Never ends by itself: DiffuseBallPower stops it.
  Routine SpinRoutine(int pBallId, Ref<RigidBody> pBody, float pTeamFactor, Ref<SceneObject> pSphere);

  static void DescribeFields(FieldTable<SwingThrowScript>& pTable) {
    DescribeBase(pTable)
        .Field("mForceConstant", &SwingThrowScript::mForceConstant)
        .Field("mTorque", &SwingThrowScript::mTorque)
        .Field("mAngle", &SwingThrowScript::mAngle);
  }

 private:
  int Side(int pBallId) const;
};

}  // namespace vx
