#pragma once
// InputManager: the player's choice of control scheme and camera view. So far it holds only the
// view flag that the touch handler reads; the schemes, views and their buttons are still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class InputManager : public Component {
 public:
  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<InputManager> mInstance;

  /// The top-down camera is in use (false: the side view).
  bool mTopView = false;

  void Awake() override;

  static void DescribeFields(FieldTable<InputManager>& pTable);
};

}  // namespace vx
