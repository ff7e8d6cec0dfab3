#pragma once
// Mask: clips the widgets below it to its own rectangle, for drawing and for touches alike.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class Mask : public Component {
 public:
  static void DescribeFields(FieldTable<Mask>& t) { t.Field("mShowMaskGraphic", &Mask::mShowMaskGraphic); }
  /// Whether the pictures on the mask's own object are drawn.
  bool mShowMaskGraphic = true;
};

}  // namespace vx
