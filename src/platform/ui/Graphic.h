#pragma once
// Graphic: the base of widgets that draw (Image, Text). A graphic that is a touch target (on by
// default for pictures, off for text) keeps touches that land on it from reaching the court.
#include "platform/io/FieldTable.h"
#include "platform/render/Draw2D.h"
#include "platform/runtime/Component.h"

namespace vx {

class Graphic : public Component {
 public:
  Color GetColor() const { return mColor; }
  void SetColor(Color pColor) { mColor = pColor; }
  bool IsRaycastTarget() const { return mRaycastTarget; }

  /// Adds the widget's drawing for its screen rectangle; pUnitPixels: pixels per canvas unit
  /// (sizes such as font sizes scale by it); pAlpha: the opacity of the groups above.
  virtual void Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) = 0;

  /// Colour and scale a button puts on its picture to show its state (not saved in scenes).
  Color mStateTint = Color::White();
  float mStateScale = 1;

  Color mColor = Color::White();
  bool mRaycastTarget = true;

 protected:
  /// The colour to draw with: own colour, state tint and group opacity together.
  Color DrawColor(float pAlpha) const {
    return {mColor.r * mStateTint.r, mColor.g * mStateTint.g, mColor.b * mStateTint.b, mColor.a * mStateTint.a * pAlpha};
  }
  /// pScreen shrunk or grown about its centre by the state scale.
  Rect StateRect(const Rect& pScreen) const {
    if (mStateScale == 1) return pScreen;
    const Vec2 c = pScreen.Center();
    return {c.x - pScreen.w * 0.5f * mStateScale, c.y - pScreen.h * 0.5f * mStateScale, pScreen.w * mStateScale,
            pScreen.h * mStateScale};
  }
};

}  // namespace vx
