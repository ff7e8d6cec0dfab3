/*
 * Finds where a widget lies by walking up to its nearest canvas and composing one frame per object
 * on the way back down. RectIn solves the anchors in the parent's units and ChildFrame adds the
 * object's own scale. Frames are not kept, so each query repeats the walk.
 */
#include "platform/ui/RectTransform.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/ui/Canvas.h"

namespace vx {

VX_REGISTER_COMPONENT(RectTransform);

// For a parent 400 wide at x 0, anchors 0 and 1, a centred pivot and size delta -20, the width is
// 380, the pivot lies at 200 and the left edge at 10.
Rect RectTransform::RectIn(const Rect& p, Vec2 pExtra) const {
  const Vec2 aMin{p.x + mAnchorMin.x * p.w, p.y + mAnchorMin.y * p.h};
  const Vec2 aMax{p.x + mAnchorMax.x * p.w, p.y + mAnchorMax.y * p.h};
  const Vec2 aSize = aMax - aMin + mSizeDelta;
  // The pivot sits at the anchors' reference point (between them, by the pivot) plus the offset.
  const Vec2 aReference{aMin.x + (aMax.x - aMin.x) * mPivot.x, aMin.y + (aMax.y - aMin.y) * mPivot.y};
  const Vec2 aPivot = aReference + mAnchoredPosition + pExtra;
  return {aPivot.x - mPivot.x * aSize.x, aPivot.y - mPivot.y * aSize.y, aSize.x, aSize.y};
}

RectTransform::Frame RectTransform::ChildFrame(const Frame& pParent, const SceneObject& pChild) {
  Frame f;
  const Transform& t = pChild.GetTransform();
  const Vec3 lp = t.LocalPosition(), ls = t.LocalScale();
  Vec2 aPivot;
  if (const RectTransform* rt = pChild.GetComponent<RectTransform>()) {
    f.mRect = rt->RectIn(pParent.mRect, {lp.x, lp.y});
    aPivot = {f.mRect.x + rt->mPivot.x * f.mRect.w, f.mRect.y + rt->mPivot.y * f.mRect.h};
  } else {
    // Without a RectTransform the object keeps its parent's size, shifted by its local position,
    // and scales about its centre.
    f.mRect = {pParent.mRect.x + lp.x, pParent.mRect.y + lp.y, pParent.mRect.w, pParent.mRect.h};
    aPivot = f.mRect.Center();
  }
  f.mScale = {pParent.mScale.x * ls.x, pParent.mScale.y * ls.y};
  // Keeps the pivot on the same pixel whatever the local scale: with parent scale 2, offset 0,
  // pivot 100 and local scale 0.5, the offset is 100 and the pivot stays at 200.
  f.mOffset = {pParent.mOffset.x + pParent.mScale.x * aPivot.x * (1 - ls.x),
               pParent.mOffset.y + pParent.mScale.y * aPivot.y * (1 - ls.y)};
  return f;
}

// Returns false and leaves pOut untouched when no canvas is among the first 64 objects, pObject
// included.
bool RectTransform::ComputeFrame(const SceneObject& pObject, Frame& pOut) {
  // Walk up to the nearest canvas, then come back down.
  const SceneObject* aChain[64];
  int n = 0;
  const SceneObject* o = &pObject;
  const Canvas* aCanvas = nullptr;
  while (o && n < 64) {
    aChain[n++] = o;
    if ((aCanvas = o->GetComponent<Canvas>())) break;
    o = o->Parent();
  }
  if (!aCanvas) return false;
  Frame f = aCanvas->RootFrame();
  // The last entry is the canvas itself, already covered by the root frame, so the descent starts
  // one below it.
  for (int i = n - 2; i >= 0; --i) f = ChildFrame(f, *aChain[i]);
  pOut = f;
  return true;
}

Rect RectTransform::LocalRect() const {
  Frame f;
  if (!ComputeFrame(GetObject(), f)) return {};
  return f.mRect;
}

Rect RectTransform::GetScreenRect() const {
  Frame f;
  if (!ComputeFrame(GetObject(), f)) return {};
  return f.ScreenRect();
}

Canvas* RectTransform::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(); }

}  // namespace vx
