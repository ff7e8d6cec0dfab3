/*
 * Registers the component, whose own code holds one flag and no clipping.
 */
#include "platform/ui/Mask.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {
VX_REGISTER_COMPONENT(Mask);
}  // namespace vx
