/*
 * Keeps the held buttons in a shared list and recomputes the axis from it on each press or
 * release.
 */
#include "platform/ui/PadButton.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"
#include "platform/ui/Graphic.h"

namespace vx {

VX_REGISTER_COMPONENT(PadButton);

void PadButton::SetHeld(bool pHeld) {
  if (pHeld == mHeld) return;
  mHeld = pHeld;
  if (pHeld) LiveList<PadButton>::Add(this);
  else LiveList<PadButton>::Remove(this);
  if (Graphic* g = GetObject().GetComponent<Graphic>()) {
    g->mStateTint = pHeld ? mPressedColor : Color::White();
    g->mStateScale = pHeld ? 0.92f : 1.0f;
  }
  // The list must be up to date before this sum: with +1 and -1 held the axis reads 0, and
  // releasing one leaves the other's value.
  float aSum = 0;
  for (const PadButton* b : LiveList<PadButton>::All())
    if (b->mAxis == mAxis) aSum += b->mValue;
  Input::SetAxisSource(mAxis, Input::AxisSource::Pad, std::clamp(aSum, -1.0f, 1.0f));
}

}  // namespace vx
