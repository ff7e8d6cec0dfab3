#include "platform/ui/RowLayout.h"

#include <vector>

#include "platform/io/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace vx {

VX_REGISTER_COMPONENT(RowLayout);

void RowLayout::Arrange() {
  std::vector<RectTransform*> aRow;
  float aWidth = 0;
  const SceneObject& aObject = GetObject();
  for (std::size_t i = 0; i < aObject.ChildCount(); ++i) {
    SceneObject& c = *aObject.GetChild(i);
    RectTransform* r = c.ActiveSelf() ? c.GetComponent<RectTransform>() : nullptr;
    if (!r) continue;
    aWidth += r->SizeDelta().x + (aRow.empty() ? 0 : mSpacing);
    aRow.push_back(r);
  }
  // Walk from the left edge of the whole row; each child is placed by its pivot.
  float aLeft = -aWidth / 2;
  for (RectTransform* r : aRow) {
    const float w = r->SizeDelta().x;
    r->SetAnchoredPosition({aLeft + r->Pivot().x * w, r->AnchoredPosition().y});
    aLeft += w + mSpacing;
  }
}

}  // namespace vx
