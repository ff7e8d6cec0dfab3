/*
 * Turns a touch position into a knob offset and two axis values. Press and drag go through Follow,
 * the ends of a touch through Release, and both hand their values to the input axes in Publish.
 */
#include "platform/ui/OnScreenStick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(OnScreenStick);

bool OnScreenStick::OnPointerDown(const PointerEvent& e) {
  mHeld = true;
  Follow(e.mPosition);
  return true;
}

void OnScreenStick::Follow(Vec2 pScreen) {
  RectTransform::Frame f;
  if (!RectTransform::ComputeFrame(GetObject(), f) || f.mScale.x == 0 || f.mScale.y == 0) return;
  const Rect aScreen = f.ScreenRect();
  const float aRange = mRange > 0 ? mRange : std::min(f.mRect.w, f.mRect.h) * 0.5f;
  if (aRange <= 0) return;
  const Vec2 c = aScreen.Center();
  Vec2 aOffset{(pScreen.x - c.x) / f.mScale.x, (pScreen.y - c.y) / f.mScale.y};
  const float aLen = aOffset.Length();
  // Keeps the direction and shortens the length: with range 50, an offset of (60, 80) becomes (30,
  // 40) and reads (0.6, 0.8).
  if (aLen > aRange) aOffset = aOffset * (aRange / aLen);
  if (RectTransform* k = mKnob.Get()) k->mAnchoredPosition = aOffset;
  Vec2 v = aOffset / aRange;
  // Tests the length, so both axes drop to 0 together; the knob has already moved.
  if (v.Length() < mDeadZone) v = {};
  mValue = {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
  Publish();
}

void OnScreenStick::Release() {
  mHeld = false;
  mValue = {};
  if (RectTransform* k = mKnob.Get()) k->mAnchoredPosition = {};
  Publish();
}

void OnScreenStick::Publish() {
  Input::SetAxisSource(mHorizontalAxis, Input::AxisSource::Stick, mValue.x);
  Input::SetAxisSource(mVerticalAxis, Input::AxisSource::Stick, mValue.y);
}

}  // namespace vx
