#pragma once
// PlayerProperties: the fixed identity of one player body, set in the scene and never changed by code.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PlayerProperties : public Component {
 public:
  /// 0 is the human player; unique among the bodies that take part in a match.
  int mPlayerId = 0;
  /// 0 Blue, 1 Red.
  int mTeamId = 0;
  /// The body's visible model.
  Ref<SceneObject> mModel;
  Color mTeamColor;
  Color mPlayerColor;
  /// Attachment point on the head; hats are placed under it.
  Ref<SceneObject> mHeadPlace;

  static void DescribeFields(FieldTable<PlayerProperties>& pTable);
};

}  // namespace vx
