#pragma once
// RowLayout: lines up the active children of its object side by side, centred on the object,
// with a gap between them: for containers that are filled at run time (reward cards, say).
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class RowLayout : public Component {
 public:
  /// Pixels between neighbouring children.
  float mSpacing = 16;

  /// Places the children now; also runs every frame, so children added later follow. A child's
  /// width is its layout rectangle's size delta (children are expected to have point anchors);
  /// children without a layout rectangle are skipped.
  void Arrange();
  void Update() override { Arrange(); }

  static void DescribeFields(FieldTable<RowLayout>& t) { t.Field("mSpacing", &RowLayout::mSpacing); }
};

}  // namespace vx
