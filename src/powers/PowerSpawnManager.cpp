#include "powers/PowerSpawnManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(PowerSpawnManager);

void PowerSpawnManager::DescribeFields(FieldTable<PowerSpawnManager>& /*pTable*/) {}

void PowerSpawnManager::Awake() {
  if (!mInstance) mInstance = this;
}

void PowerSpawnManager::SpawnDisplay() {}

}  // namespace vx
