#pragma once
// BloatBallScript: a thrown ball swells to 1.9 times its size over one second of flight and is
// pulled down to a height of 0.6, where it stays until it stops being lethal.
#include <map>

#include "powers/BallPowerParentScript.h"

namespace vx {

class BloatBallScript : public BallPowerParentScript {
 public:
  static constexpr float kBloatScale = 1.9f;
  /// World units above the floor.
  static constexpr float kBloatHeight = 0.6f;

  /// The running bloat routine of each ball, by ball id.
  std::map<int, RoutineHandle> mBloatBallRoutines;

  void UseBallPower(int pBallId) override;
  void DiffuseBallPower(int pBallId) override;
  Vec3 SetCustomDirection(Vec3 pThrowerPosition, Vec3 pTargetPosition, int pBallId, int pTeamId) override;

  /// Never ends by itself: DiffuseBallPower stops it.
  Routine BloatRoutine(Ref<SceneObject> pBall);

  static void DescribeFields(FieldTable<BloatBallScript>& pTable) { DescribeBase(pTable); }
};

}  // namespace vx
