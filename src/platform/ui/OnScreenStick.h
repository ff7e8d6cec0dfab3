#pragma once
// OnScreenStick: the joystick of the on-screen kit. A touch that begins on its ring drags the
// knob within the ring; the knob's offset over its range gives the axes (-1..1, right and up
// positive). Releasing the touch centres the knob and the axes go back to 0.
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"

namespace vx {

class OnScreenStick : public Component, public PointerTarget {
 public:
  void OnDisable() override { Release(); }

  bool OnPointerDown(const PointerEvent& pEvent) override;
  void OnPointerDrag(const PointerEvent& pEvent) override { Follow(pEvent.mPosition); }
  void OnPointerUp(const PointerEvent&, bool) override { Release(); }
  void OnPointerCancel() override { Release(); }

  /// The stick's current values, -1..1.
  Vec2 Value() const { return mValue; }
  bool IsHeld() const { return mHeld; }

  static void DescribeFields(FieldTable<OnScreenStick>& t) {
    t.Field("mKnob", &OnScreenStick::mKnob)
        .Field("mRange", &OnScreenStick::mRange)
        .Field("mDeadZone", &OnScreenStick::mDeadZone)
        .Field("mHorizontalAxis", &OnScreenStick::mHorizontalAxis)
        .Field("mVerticalAxis", &OnScreenStick::mVerticalAxis);
  }

  Ref<RectTransform> mKnob;  ///< anchored at the ring's centre; moved by its anchored position
  float mRange = 0;          ///< canvas units the knob travels; 0: half the ring's smaller side
  float mDeadZone = 0.08f;   ///< values below this read 0
  std::string mHorizontalAxis = "Horizontal";
  std::string mVerticalAxis = "Vertical";

 private:
  void Follow(Vec2 pScreen);
  void Release();
  void Publish();
  Vec2 mValue;
  bool mHeld = false;
};

}  // namespace vx
