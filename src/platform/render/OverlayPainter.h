#pragma once
// OverlayPainter: something that paints into the screen-space list after the 3D scene (the UI).
namespace vx {

class Draw2D;

class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  /// Adds this frame's screen drawing to pList (the list is drawn right after).
  virtual void Paint(Draw2D& pList) = 0;
};

}  // namespace vx
