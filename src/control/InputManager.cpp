#include "control/InputManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(InputManager);

void InputManager::DescribeFields(FieldTable<InputManager>& /*pTable*/) {}

void InputManager::Awake() {
  if (!mInstance) mInstance = this;
}

}  // namespace vx
