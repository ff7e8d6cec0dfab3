/*
 * Tracks enabled canvases and works out how canvas units map to screen pixels. ScaleFactor gives
 * pixels per unit; CanvasRect divides the screen size by it, and RootFrame pairs that rectangle
 * with the same scale as the start for layout.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"
#include "platform/render/Screen.h"

namespace vx {

VX_REGISTER_COMPONENT(Canvas);

void Canvas::OnEnable() { LiveList<Canvas>::Add(this); }
void Canvas::OnDisable() { LiveList<Canvas>::Remove(this); }
const std::vector<Canvas*>& Canvas::All() { return LiveList<Canvas>::All(); }

std::vector<Canvas*> Canvas::Sorted() {
  std::vector<Canvas*> aOut;
  for (Canvas* c : All())
    if (c->IsRoot()) aOut.push_back(c);
  // A stable sort keeps canvases of equal mSortOrder in their order from All().
  std::stable_sort(aOut.begin(), aOut.end(), [](Canvas* a, Canvas* b) { return a->mSortOrder < b->mSortOrder; });
  return aOut;
}

bool Canvas::IsRoot() const {
  for (const SceneObject* o = GetObject().Parent(); o; o = o->Parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::ScaleFactor() const {
  // A factor of 0 or less becomes 1, so CanvasRect never divides by it.
  if (mScaleMode == ScaleMode::ConstantPixelSize) return mScaleFactor > 0 ? mScaleFactor : 1.0f;
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  if (mReferenceResolution.x <= 0 || mReferenceResolution.y <= 0) return 1.0f;
  // Blend in log space, so that halving one side and doubling the other averages to 1.
  const float aLogW = std::log2(w / mReferenceResolution.x), aLogH = std::log2(h / mReferenceResolution.y);
  // A negative portrait match means the ordinary one also applies to tall screens.
  const float aMatch = h > w && mPortraitMatchWidthOrHeight >= 0 ? mPortraitMatchWidthOrHeight : mMatchWidthOrHeight;
  const float m = std::clamp(aMatch, 0.0f, 1.0f);
  // For a 1000x500 reference on a 2000x500 screen the logs are 1 and 0: match 0 gives 2, 0.5 about
  // 1.41, and 1 gives 1.
  return std::exp2(aLogW + (aLogH - aLogW) * m);
}

Rect Canvas::CanvasRect() const {
  const float s = ScaleFactor();
  return {0, 0, static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

RectTransform::Frame Canvas::RootFrame() const {
  const float s = ScaleFactor();
  RectTransform::Frame f;
  f.mRect = CanvasRect();
  f.mScale = {s, s};
  return f;
}

}  // namespace vx
