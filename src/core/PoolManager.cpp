/*
 * Registers the component type by name with the component registry.
 */
#include "core/PoolManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(PoolManager);

}  // namespace vx
