#pragma once
// UiSystem: runs the screen interface. At the start of the frame (after InputSystem) it hands
// each new touch to the widget under it: the topmost picture that takes touches decides that the
// touch is over the interface (marked on the touch, so the court ignores it), and the nearest
// PointerTarget above that picture that accepts gets the touch for its whole life. After the
// frame's routines it runs the immediate-mode pass; when the frame is drawn it paints every
// canvas (sort order, then hierarchy order), clipping by masks and fading by widget groups.
#include <vector>

#include "platform/input/Touch.h"
#include "platform/render/Draw2D.h"
#include "platform/render/OverlayPainter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"

namespace vx {

class Canvas;

class UiSystem : public FrameSystem, public OverlayPainter {
 public:
  static UiSystem& Instance();

  void BeginFrame() override;
  void AfterRoutines() override;
  void Paint(Draw2D& pList) override;

  /// The topmost touch-taking picture at a screen point, or nullptr: "is this point over the UI?"
  Graphic* PictureAt(Vec2 pScreen) const;
  bool IsPointerOverUi(Vec2 pScreen) const { return PictureAt(pScreen) != nullptr; }
  /// Whether the touch with that finger id began on the interface or is held by a widget.
  bool IsTouchOverUi(int pFingerId) const;
  /// Drops every held touch (tests, scene changes are handled by themselves).
  void Reset() { mHeld.clear(); }

  /// Pixels a touch may move on a button inside a scroll area before the area takes it over.
  static constexpr float kDragThreshold = 12;

 private:
  struct Held {
    int mFingerId;
    Ref<Component> mTarget;
    Vec2 mLast;
  };
  PointerTarget* TargetFor(Graphic& pPicture, Component*& pOwner) const;
  void PaintObject(SceneObject& pObject, const RectTransform::Frame& pFrame, float pAlpha, Draw2D& pList);
  void HandOver(Held& pHeld, const Touch& pTouch);
  std::vector<Held> mHeld;
};

}  // namespace vx
