/*
 * Binds each scene field of BallProperty to a text key, so the table can fill in a ball's id and
 * links by name.
 */
#include "ball/BallProperty.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/RigidBody.h"

namespace vx {

VX_REGISTER_COMPONENT(BallProperty);

void BallProperty::DescribeFields(FieldTable<BallProperty>& pTable) {
  pTable.Field("mBallID", &BallProperty::mBallID)
      .Field("mBallObject", &BallProperty::mBallObject)
      .Field("mBallBody", &BallProperty::mBallBody)
      .Field("mDamageSphere", &BallProperty::mDamageSphere);
}

}  // namespace vx
