#include "control/TouchHandler.h"

#include "control/Tag_PlayerMovement.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(TouchHandler);

void TouchHandler::DescribeFields(FieldTable<TouchHandler>& pTable) {
  pTable.Field("mPlayerIndex", &TouchHandler::mPlayerIndex)
      .Field("mPlayerMovement", &TouchHandler::mPlayerMovement)
      .Field("mTarget", &TouchHandler::mTarget);
}

void TouchHandler::Awake() {
  if (!mInstance) mInstance = this;
}

}  // namespace vx
