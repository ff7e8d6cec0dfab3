#pragma once
// WidgetGroup: sets the opacity of everything below it (multiplied through nested groups) and
// can switch off touches for its widgets, to fade whole panels in and out.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class WidgetGroup : public Component {
 public:
  float GetAlpha() const { return mAlpha; }
  /// 0 invisible .. 1 opaque (clamped); what fade tweens drive.
  void SetAlpha(float pAlpha) { mAlpha = pAlpha < 0 ? 0 : (pAlpha > 1 ? 1 : pAlpha); }

  static void DescribeFields(FieldTable<WidgetGroup>& t) {
    t.Setter("mAlpha", &WidgetGroup::SetAlpha)
        .Field("mInteractable", &WidgetGroup::mInteractable)
        .Field("mBlocksTouches", &WidgetGroup::mBlocksTouches);
  }

  float mAlpha = 1;
  bool mInteractable = true;   ///< false: buttons and fields below take no touches
  bool mBlocksTouches = true;  ///< false: touches pass through the group's pictures to what is behind
};

}  // namespace vx
