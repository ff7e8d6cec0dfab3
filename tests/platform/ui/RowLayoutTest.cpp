// RowLayout: active children side by side, centred on the container, by their pivots.
#include "platform/ui/RowLayout.h"

#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class RowLayoutTest : public test::EngineFixture {};

TEST_F(RowLayoutTest, ActiveChildrenLineUpCentredWithTheGapBetweenThem) {
  SceneObject& aRow = GetScene().CreateObject("Row");
  RowLayout& aLayout = aRow.AddComponent<RowLayout>();
  aLayout.mSpacing = 10;
  struct Child {
    float mWidth;
    float mPivotX;
    bool mActive;
    float mExpectedX;
  };
  // Widths 100 + 50 + 100 and two gaps of 10: the row spans -135..135; the hidden child is skipped.
  const Child kChildren[] = {{100, 0.5f, true, -85}, {70, 0.5f, false, 0}, {50, 0, true, -25}, {100, 1, true, 135}};
  std::vector<RectTransform*> aRects;
  for (const Child& c : kChildren) {
    SceneObject& o = GetScene().CreateObject("Card", &aRow);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.SetSizeDelta({c.mWidth, 80});
    r.SetPivot({c.mPivotX, 0.5f});
    r.SetAnchoredPosition({0, 7});
    o.SetActive(c.mActive);
    aRects.push_back(&r);
  }
  Frames(1);
  for (std::size_t i = 0; i < aRects.size(); ++i) {
    EXPECT_FLOAT_EQ(aRects[i]->AnchoredPosition().x, kChildren[i].mExpectedX) << i;
    EXPECT_FLOAT_EQ(aRects[i]->AnchoredPosition().y, 7) << "the height is left alone";
  }
}

}  // namespace
}  // namespace vx
