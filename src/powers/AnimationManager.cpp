#include "powers/AnimationManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(AnimationManager);

void AnimationManager::DescribeFields(FieldTable<AnimationManager>& /*pTable*/) {}

void AnimationManager::Awake() {
  if (!mInstance) mInstance = this;
}

void AnimationManager::CheerAudience(int /*pTeamId*/) {}

void AnimationManager::MournAudience(int /*pTeamId*/) {}

}  // namespace vx
