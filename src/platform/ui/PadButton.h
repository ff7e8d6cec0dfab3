#pragma once
// PadButton: one button of the on-screen button pad. While a touch holds it, it pushes its axis
// to its value (Up: "Vertical" +1, Left: "Horizontal" -1...); held buttons of one axis add up.
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/ui/PointerTarget.h"

namespace vx {

class PadButton : public Component, public PointerTarget {
 public:
  void OnDisable() override { SetHeld(false); }

  bool OnPointerDown(const PointerEvent&) override {
    SetHeld(true);
    return true;
  }
  void OnPointerUp(const PointerEvent&, bool) override { SetHeld(false); }
  void OnPointerCancel() override { SetHeld(false); }
  bool IsHeld() const { return mHeld; }

  static void DescribeFields(FieldTable<PadButton>& t) {
    t.Field("mAxis", &PadButton::mAxis).Field("mValue", &PadButton::mValue).Field("mPressedColor", &PadButton::mPressedColor);
  }

  std::string mAxis = "Vertical";
  float mValue = 1;
  Color mPressedColor{0.75f, 0.75f, 0.8f, 1};

 private:
  void SetHeld(bool pHeld);
  bool mHeld = false;
};

}  // namespace vx
