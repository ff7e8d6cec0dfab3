/*
 * Draws the widget with at most one call to the draw list. The state scale comes first, then the
 * aspect fit, and the fill then cuts the fitted rectangle and the texture coordinates by the same
 * share, so a partial fill reveals the picture instead of squashing it.
 */
#include "platform/ui/Image.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(Image);

Rect Image::FilledRect(const Rect& r) const {
  const float f = mFillAmount;
  if (mFillMethod == FillMethod::Horizontal)
    return mFillOrigin == 1 ? Rect{r.XMax() - r.w * f, r.y, r.w * f, r.h} : Rect{r.x, r.y, r.w * f, r.h};
  if (mFillMethod == FillMethod::Vertical)
    return mFillOrigin == 1 ? Rect{r.x, r.YMax() - r.h * f, r.w, r.h * f} : Rect{r.x, r.y, r.w, r.h * f};
  return r;
}

void Image::Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) {
  if (mFillMethod != FillMethod::None && mFillAmount <= 0) return;
  Rect r = StateRect(pScreen);
  if (mPreserveAspect && mSprite && mSprite->Width() > 0 && mSprite->Height() > 0) {
    const float aAspect = static_cast<float>(mSprite->Width()) / static_cast<float>(mSprite->Height());
    if (r.w / r.h > aAspect) {
      const float w = r.h * aAspect;
      r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    } else {
      const float h = r.w / aAspect;
      r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
    }
  }
  const Color c = DrawColor(pAlpha);
  const float aRadius = mCornerRadius * pUnitPixels;
  // An outline is drawn whole: it returns before the fill rectangle is worked out.
  if (!mSprite && mBorder > 0) {
    pList.FillRect(r, c, aRadius, mBorder * pUnitPixels);
    return;
  }
  Rect aShown = FilledRect(r);
  Rect aUv{0, 0, 1, 1};
  if (aShown.w != r.w) aUv = {(aShown.x - r.x) / r.w, 0, aShown.w / r.w, 1};
  // Screen y goes up while v goes down, hence the flip: a fill of 0.25 from the bottom gives v
  // 0.75 with height 0.25, the picture's lowest quarter.
  if (aShown.h != r.h) aUv = {0, 1 - (aShown.y - r.y + aShown.h) / r.h, 1, aShown.h / r.h};
  float aRadial = 1, aStart = 0;
  if (mFillMethod == FillMethod::Radial360) {
    aRadial = mFillAmount;
    aStart = static_cast<float>((mFillOrigin % 4) * 90);
  }
  pList.DrawImage(aShown, mSprite, c, aUv, aRadius, aRadial, aStart, mFillClockwise);
}

}  // namespace vx
