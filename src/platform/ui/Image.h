#pragma once
// Image: a picture or a plain (optionally rounded) rectangle, tinted by its colour, and filled
// partly by a fill amount: horizontally, vertically or radially (a cool-down sweep).
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace vx {

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  const TexturePtr& GetSprite() const { return mSprite; }
  void SetSprite(TexturePtr pSprite) { mSprite = std::move(pSprite); }
  float FillAmount() const { return mFillAmount; }
  /// Clamped to 0..1.
  void SetFillAmount(float pAmount) { mFillAmount = pAmount < 0 ? 0 : (pAmount > 1 ? 1 : pAmount); }

  void Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) override;
  /// The part of pScreen that a horizontal or vertical fill shows (the whole for other methods).
  Rect FilledRect(const Rect& pScreen) const;

  static void DescribeFields(FieldTable<Image>& t) {
    t.Field<Color>("mColor", &Image::mColor)
        .Field<bool>("mRaycastTarget", &Image::mRaycastTarget)
        .Field("mSprite", &Image::mSprite)
        .Field("mFillMethod", &Image::mFillMethod)
        .Setter("mFillAmount", &Image::SetFillAmount)
        .Field("mFillOrigin", &Image::mFillOrigin)
        .Field("mFillClockwise", &Image::mFillClockwise)
        .Field("mCornerRadius", &Image::mCornerRadius)
        .Field("mBorder", &Image::mBorder)
        .Field("mPreserveAspect", &Image::mPreserveAspect);
  }

  TexturePtr mSprite;               ///< none: a plain rectangle of the colour
  FillMethod mFillMethod = FillMethod::None;
  float mFillAmount = 1;            ///< 0..1 of the picture shown
  /// Where the fill starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
  /// radial 0 top, 1 right, 2 bottom, 3 left.
  int mFillOrigin = 0;
  bool mFillClockwise = true;
  float mCornerRadius = 0;          ///< canvas units (plain rectangles and pictures alike)
  float mBorder = 0;                ///< canvas units: draw only an outline this wide
  bool mPreserveAspect = false;     ///< fit the picture inside the rectangle without stretching
};

}  // namespace vx

VX_ENUM_NAMES(vx::Image::FillMethod, {"None", vx::Image::FillMethod::None}, {"Horizontal", vx::Image::FillMethod::Horizontal},
              {"Vertical", vx::Image::FillMethod::Vertical}, {"Radial360", vx::Image::FillMethod::Radial360});
