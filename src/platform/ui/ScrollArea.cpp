/*
 * Moves a content rectangle in response to drags, the wheel and leftover speed. All three go
 * through ScrollBy, which shifts the content's anchored position and then has ClampContent pull it
 * back within the view. Drags arrive in screen pixels and are divided by the frame's scale, so
 * positions and velocity stay in canvas units. Each drag records a velocity, which Update spends
 * as coasting once the finger is up.
 */
#include "platform/ui/ScrollArea.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(ScrollArea);

bool ScrollArea::OnPointerDown(const PointerEvent&) {
  mDragging = true;
  mUserMoved = true;
  mVelocity = {};
  return true;
}

void ScrollArea::OnPointerDrag(const PointerEvent& e) {
  RectTransform::Frame f;
  if (!RectTransform::ComputeFrame(GetObject(), f) || f.mScale.x == 0 || f.mScale.y == 0) return;
  const Vec2 aUnits{e.mDelta.x / f.mScale.x, e.mDelta.y / f.mScale.y};
  ScrollBy(aUnits);
  // The 1 ms floor keeps a zero-length frame from dividing by zero. A drag of 8 units in a 0.016 s
  // frame gives 500 units a second.
  const float dt = std::max(Time::UnscaledDeltaTime(), 1e-3f);
  mVelocity = Vec2{mHorizontal ? aUnits.x / dt : 0, mVertical ? aUnits.y / dt : 0};
}

void ScrollArea::ScrollBy(Vec2 pUnits) {
  RectTransform* c = mContent.Get();
  if (!c) return;
  mUserMoved = true;
  Vec2 p = c->mAnchoredPosition;
  if (mHorizontal) p.x += pUnits.x;
  if (mVertical) p.y += pUnits.y;
  c->mAnchoredPosition = p;
  ClampContent();
}

void ScrollArea::ClampContent() {
  RectTransform* c = mContent.Get();
  if (!c) return;
  const RectTransform* v = mViewport.Get() ? mViewport.Get() : GetObject().GetComponent<RectTransform>();
  if (!v) return;
  const Rect aView = v->GetScreenRect(), aContent = c->GetScreenRect();
  RectTransform::Frame f;
  if (!RectTransform::ComputeFrame(c->GetObject(), f) || f.mScale.x == 0 || f.mScale.y == 0) return;
  // Content taller than the view: its top may not come below the view's top, nor its bottom
  // above the view's bottom. Shorter content stays pinned to the top.
  Vec2 aShift{};
  if (mVertical) {
    // With a view from 0 to 100 and 300-high content whose top is at 50, the shift is +50, which
    // brings the tops together.
    if (aContent.h <= aView.h || aContent.YMax() < aView.YMax()) aShift.y = aView.YMax() - aContent.YMax();
    else if (aContent.y > aView.y) aShift.y = aView.y - aContent.y;
  }
  if (mHorizontal) {
    if (aContent.w <= aView.w || aContent.x > aView.x) aShift.x = aView.x - aContent.x;
    else if (aContent.XMax() < aView.XMax()) aShift.x = aView.XMax() - aContent.XMax();
  }
  if (aShift.x != 0 || aShift.y != 0) {
    // The shift was measured on screen, so it is scaled back to canvas units. Speed is dropped
    // only on the corrected axis, so coasting ends at an edge.
    c->mAnchoredPosition = c->mAnchoredPosition + Vec2{aShift.x / f.mScale.x, aShift.y / f.mScale.y};
    if (aShift.x != 0) mVelocity.x = 0;
    if (aShift.y != 0) mVelocity.y = 0;
  }
}

void ScrollArea::Update() {
  // The mouse wheel scrolls the area under the pointer.
  if (Input::ScrollDelta() != 0 && mVertical) {
    const RectTransform* v = mViewport.Get() ? mViewport.Get() : GetObject().GetComponent<RectTransform>();
    if (v && v->ContainsScreenPoint(Input::PointerPosition())) ScrollBy({0, -Input::ScrollDelta() * 60});
  }
  if (mDragging || !mInertia || !mUserMoved) return;
  if (std::fabs(mVelocity.x) < 1 && std::fabs(mVelocity.y) < 1) return;
  const float dt = Time::UnscaledDeltaTime();
  ScrollBy(mVelocity * dt);
  // Raising to the power dt makes the slowdown independent of frame rate: two half-second steps
  // leave the same 0.135 as one full second.
  mVelocity = mVelocity * std::pow(mDeceleration, dt);
}

}  // namespace vx
