#pragma once
// ScrollArea: drags its content (a RectTransform below a masked viewport) with the finger, keeps
// it inside the viewport's bounds while the player scrolls, and lets it coast after a flick. A
// touch that starts on a button inside it goes to the scroll area once it drags a little.
// Code (tweens) may move the content freely; bounds apply only while the player scrolls.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"

namespace vx {

class ScrollArea : public Component, public PointerTarget {
 public:
  void Update() override;

  bool OnPointerDown(const PointerEvent&) override;
  void OnPointerDrag(const PointerEvent& pEvent) override;
  void OnPointerUp(const PointerEvent&, bool) override { mDragging = false; }
  void OnPointerCancel() override { mDragging = false; }
  bool TakesDragsFromChildren() const override { return true; }
  /// Scrolls by a distance in canvas units (positive moves the content up / left).
  void ScrollBy(Vec2 pUnits);
  bool IsDragging() const { return mDragging; }

  static void DescribeFields(FieldTable<ScrollArea>& t) {
    t.Field("mContent", &ScrollArea::mContent)
        .Field("mViewport", &ScrollArea::mViewport)
        .Field("mHorizontal", &ScrollArea::mHorizontal)
        .Field("mVertical", &ScrollArea::mVertical)
        .Field("mInertia", &ScrollArea::mInertia)
        .Field("mDeceleration", &ScrollArea::mDeceleration);
  }

  Ref<RectTransform> mContent;
  Ref<RectTransform> mViewport;  ///< none: this object's own rectangle
  bool mHorizontal = false;
  bool mVertical = true;
  bool mInertia = true;
  float mDeceleration = 0.135f;  ///< fraction of the coasting speed left after one second

 private:
  void ClampContent();
  bool mDragging = false;
  bool mUserMoved = false;
  Vec2 mVelocity;  // canvas units a second
};

}  // namespace vx
