#include "services/TutorialManager.h"

namespace vx {

void TutorialManager::PowerUseTutSteps(int /*pStep*/) {}

}  // namespace vx
