#include "flow/UIManager.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace vx {

VX_REGISTER_COMPONENT(UIManager);

void UIManager::DescribeFields(FieldTable<UIManager>& pTable) {
  pTable.Field("mTextPlayerPoints", &UIManager::mTextPlayerPoints)
      .Field("mTextPlayerHits", &UIManager::mTextPlayerHits);
}

void UIManager::Awake() {
  if (!mInstance) mInstance = this;
}

void UIManager::GameOver(int /*pSide*/) {}

void UIManager::RoundOver(int /*pWinningTeam*/) {}

void UIManager::UpdatePlayerPoints() {}

}  // namespace vx
