#include "flow/UIManager.h"

namespace vx {

void UIManager::GameOver(int /*pSide*/) {}

}  // namespace vx
