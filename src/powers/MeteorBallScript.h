#pragma once
// MeteorBallScript: a thrown ball leaves at a fixed, higher speed and wears the meteor's effect in
// place of its usual glow; it gets its own speed back when it stops being lethal.
#include <map>

#include "powers/BallPowerParentScript.h"

namespace vx {

class MeteorBallScript : public BallPowerParentScript {
 public:
  /// Launch speed of a meteor ball, world units per second.
  float mSpeedIncreased = 8;
  /// Each ball's own speed, saved at its meteor throw, by ball id. Kept per ball so that two
  /// meteors in flight each get their own speed back.
  std::map<int, float> mOriginalSpeed;
  /// Each ball's usual effect object (the first child of its lethal sphere), hidden during a
  /// meteor flight.
  std::map<int, Ref<SceneObject>> mBallDefaultParticles;

  void UseBallPower(int pBallId) override;
  void DiffuseBallPower(int pBallId) override;
  /// Saves the ball's speed and raises it for the launch that follows; keeps the direction.
  Vec3 SetCustomDirection(Vec3 pThrowerPosition, Vec3 pTargetPosition, int pBallId, int pTeamId) override;

  static void DescribeFields(FieldTable<MeteorBallScript>& pTable) {
    DescribeBase(pTable).Field("mSpeedIncreased", &MeteorBallScript::mSpeedIncreased);
  }
};

}  // namespace vx
