#include "bots/NetSensor.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(NetSensor);

void NetSensor::DescribeFields(FieldTable<NetSensor>& pTable) {
  pTable.Field("mBotBlinded", &NetSensor::mBotBlinded).Field("mRayDistance", &NetSensor::mRayDistance);
}

void NetSensor::Awake() {
  if (!mInstance) mInstance = this;
}

void NetSensor::TraceTrajectory(RigidBody* /*aBall*/, BallProfile& /*aTempBallScript*/, Vec3 /*pDirection*/,
                                Vec3 /*pPosition*/) {}

}  // namespace vx
