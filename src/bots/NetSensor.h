#pragma once
// NetSensor: traces every thrown ball so the bots in its path can step aside, and marks a ball that
// crosses the net as able to hurt the far side. So far it holds only the values set in the scene
// and the operation ball management calls; the behaviour is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class RigidBody;
struct BallProfile;

class NetSensor : public Component {
 public:
  static inline Ref<NetSensor> mInstance;

  /// When set, threatened bots are marked but not told a direction.
  bool mBotBlinded = false;
  /// Length of every trace ray, world units.
  float mRayDistance = 20;
  /// The rays hit only the bots' trajectory sensors (layer 16).
  int mLayerMask = 0x10000;

  /// A ball has just been thrown from pPosition along pDirection. aBall is not used.
  void TraceTrajectory(RigidBody* aBall, BallProfile& aTempBallScript, Vec3 pDirection, Vec3 pPosition);

  void Awake() override;

  static void DescribeFields(FieldTable<NetSensor>& pTable);
};

}  // namespace vx
