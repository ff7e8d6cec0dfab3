#include "services/TutorialManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(TutorialManager);

void TutorialManager::Awake() {
  if (!mInstance) mInstance = this;
}

void TutorialManager::InitialTutSteps(int /*pStep*/) {}

void TutorialManager::PowerUseTutSteps(int /*pStep*/) {}

}  // namespace vx
