#pragma once
// PointerTarget: a widget that takes touches (buttons, text fields, scroll areas, the on-screen
// stick and pad). UiSystem offers a touch that begins on the widget (or on a picture inside it)
// to the nearest target up the hierarchy; the one that accepts it gets the touch's moves and end.
#include "platform/runtime/Math.h"

namespace vx {

struct PointerEvent {
  int mFingerId = 0;
  Vec2 mPosition;       ///< pixels, lower left origin
  Vec2 mDelta;          ///< since the last event, pixels
  Vec2 mPressPosition;  ///< where the touch began
};

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  /// Whether it takes touches now (a button that is not interactable does not).
  virtual bool AcceptsPointer() const { return true; }
  /// A touch began on the widget; return true to take it.
  virtual bool OnPointerDown(const PointerEvent& pEvent) = 0;
  virtual void OnPointerDrag(const PointerEvent& /*pEvent*/) {}
  /// The touch ended; pInside: over the widget's rectangle (and not clipped away).
  virtual void OnPointerUp(const PointerEvent& /*pEvent*/, bool /*pInside*/) {}
  /// The touch was taken away (by a scroll area, or the widget was hidden).
  virtual void OnPointerCancel() {}
  /// Scroll areas take over a touch from the widgets inside them once it drags far enough.
  virtual bool TakesDragsFromChildren() const { return false; }
};

}  // namespace vx
