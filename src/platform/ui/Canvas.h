#pragma once
// Canvas: the root of a screen interface. Widgets below it are laid out in canvas units that
// scale with the window: with ScaleWithScreen, one unit is one pixel at the reference resolution,
// and the scale follows the window's width and height blended by mMatchWidthOrHeight.
#include "platform/io/FieldTable.h"
#include "platform/render/Rect.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"

namespace vx {

class Canvas : public Component {
 public:
  enum class ScaleMode { ScaleWithScreen, ConstantPixelSize };

  void OnEnable() override;
  void OnDisable() override;
  /// Running canvases in draw order (sort order, then the order they became active).
  static std::vector<Canvas*> Sorted();
  static const std::vector<Canvas*>& All();

  /// Pixels per canvas unit for the current screen.
  float ScaleFactor() const;
  /// The whole screen in canvas units.
  Rect CanvasRect() const;
  /// The frame the canvas gives its children.
  RectTransform::Frame RootFrame() const;
  /// Whether this canvas is drawn by itself (not nested in another canvas).
  bool IsRoot() const;

  static void DescribeFields(FieldTable<Canvas>& t) {
    t.Field("mScaleMode", &Canvas::mScaleMode)
        .Field("mReferenceResolution", &Canvas::mReferenceResolution)
        .Field("mMatchWidthOrHeight", &Canvas::mMatchWidthOrHeight)
        .Field("mPortraitMatchWidthOrHeight", &Canvas::mPortraitMatchWidthOrHeight)
        .Field("mScaleFactor", &Canvas::mScaleFactor)
        .Field("mSortOrder", &Canvas::mSortOrder);
  }

  ScaleMode mScaleMode = ScaleMode::ScaleWithScreen;
  Vec2 mReferenceResolution{1280, 720};
  float mMatchWidthOrHeight = 0.5f;  ///< 0 follows the width, 1 the height
  /// The blend on a screen taller than wide. Layouts made for landscape fit a portrait screen only
  /// when they follow its width, so that is the default; below 0 keeps mMatchWidthOrHeight.
  float mPortraitMatchWidthOrHeight = 0.0f;
  float mScaleFactor = 1;            ///< ConstantPixelSize: pixels per unit
  int mSortOrder = 0;                ///< higher draws on top and takes touches first
};

}  // namespace vx

VX_ENUM_NAMES(vx::Canvas::ScaleMode, {"ScaleWithScreen", vx::Canvas::ScaleMode::ScaleWithScreen},
              {"ConstantPixelSize", vx::Canvas::ScaleMode::ConstantPixelSize});
