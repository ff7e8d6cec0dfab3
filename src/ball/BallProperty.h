#pragma once
// BallProperty: the fixed identity of one ball, on the ball's root object; set in the scene.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class RigidBody;

class BallProperty : public Component {
 public:
  /// The ball's index in BallManagement::mBallProfiles.
  int mBallID = 0;
  /// The moving ball body.
  Ref<SceneObject> mBallObject;
  Ref<RigidBody> mBallBody;
  /// Switched on while the ball is lethal.
  Ref<SceneObject> mDamageSphere;

  static void DescribeFields(FieldTable<BallProperty>& pTable);
};

}  // namespace vx
