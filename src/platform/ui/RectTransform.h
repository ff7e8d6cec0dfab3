#pragma once
// RectTransform: the layout rectangle of a widget, placed in its parent's rectangle by anchors,
// a pivot, an anchored position and a size delta (canvas units; see Canvas). The object's
// transform still counts: its local position adds to the anchored position and its local scale
// scales the widget and its children about the pivot, so tweens of position and scale move and
// pop widgets. Rectangles have y up; anchors (0, 0) are the parent's lower-left corner.
#include "platform/io/FieldTable.h"
#include "platform/render/Rect.h"
#include "platform/runtime/Component.h"

namespace vx {

class Canvas;

class RectTransform : public Component {
 public:
  /// Where a widget lies: its rectangle in its own units and the map from those units to pixels.
  struct Frame {
    Rect mRect;              ///< the widget's rectangle (its parent's units, before its own scale)
    Vec2 mScale{1, 1};       ///< pixels per unit
    Vec2 mOffset{0, 0};      ///< pixels = mOffset + unit * mScale
    Rect ScreenRect() const {
      return {mOffset.x + mRect.x * mScale.x, mOffset.y + mRect.y * mScale.y, mRect.w * mScale.x, mRect.h * mScale.y};
    }
    Vec2 ToScreen(Vec2 p) const { return {mOffset.x + p.x * mScale.x, mOffset.y + p.y * mScale.y}; }
  };

  Vec2 AnchorMin() const { return mAnchorMin; }
  void SetAnchorMin(Vec2 v) { mAnchorMin = v; }
  Vec2 AnchorMax() const { return mAnchorMax; }
  void SetAnchorMax(Vec2 v) { mAnchorMax = v; }
  Vec2 Pivot() const { return mPivot; }
  void SetPivot(Vec2 v) { mPivot = v; }
  Vec2 AnchoredPosition() const { return mAnchoredPosition; }
  void SetAnchoredPosition(Vec2 v) { mAnchoredPosition = v; }
  Vec2 SizeDelta() const { return mSizeDelta; }
  void SetSizeDelta(Vec2 v) { mSizeDelta = v; }

  /// The rectangle in the parent's units for a parent rectangle pParent (pExtra: added offset).
  Rect RectIn(const Rect& pParent, Vec2 pExtra = {}) const;
  /// The widget's rectangle in its parent's units (the layout result), or an empty rect when the
  /// widget is not under a canvas.
  Rect LocalRect() const;
  /// Width and height in canvas units.
  Vec2 Size() const { return LocalRect().Size(); }
  /// The rectangle on screen in pixels, scales of the widget and its parents included.
  Rect GetScreenRect() const;
  bool ContainsScreenPoint(Vec2 pScreen) const { return GetScreenRect().Contains(pScreen); }
  /// The canvas this widget is drawn on (the nearest one above it), or nullptr.
  Canvas* GetCanvas() const;

  /// The frame of any object under a canvas (objects without a RectTransform fill their parent).
  static bool ComputeFrame(const SceneObject& pObject, Frame& pOut);
  /// A child's frame from its parent's.
  static Frame ChildFrame(const Frame& pParent, const SceneObject& pChild);

  static void DescribeFields(FieldTable<RectTransform>& t) {
    t.Field("mAnchorMin", &RectTransform::mAnchorMin)
        .Field("mAnchorMax", &RectTransform::mAnchorMax)
        .Field("mPivot", &RectTransform::mPivot)
        .Field("mAnchoredPosition", &RectTransform::mAnchoredPosition)
        .Field("mSizeDelta", &RectTransform::mSizeDelta);
  }

  Vec2 mAnchorMin{0.5f, 0.5f};
  Vec2 mAnchorMax{0.5f, 0.5f};
  Vec2 mPivot{0.5f, 0.5f};
  Vec2 mAnchoredPosition{0, 0};
  /// The size less the span of the anchors: with both anchors equal it is the size itself.
  Vec2 mSizeDelta{100, 100};
};

}  // namespace vx
