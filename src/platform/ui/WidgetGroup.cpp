/*
 * Only registers the component; its behaviour is in the header.
 */
#include "platform/ui/WidgetGroup.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {
VX_REGISTER_COMPONENT(WidgetGroup);
}  // namespace vx
