#include "services/TutorialManager.h"

#include "core/Hook.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(TutorialManager);

void TutorialManager::Awake() {
  if (!mInstance) mInstance = this;
  Hook<TutorialSteps>::Offer(*this);
}

void TutorialManager::InitialTutSteps(int /*pStep*/) {}

void TutorialManager::PowerUseTutSteps(int /*pStep*/) {}

}  // namespace vx
