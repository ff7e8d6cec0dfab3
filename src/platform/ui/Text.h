#pragma once
// Text: a label on the interface: font size in canvas units, colour, alignment in its rectangle,
// bold and underlined styles, word wrap, and an optional outline and drop shadow.
#include <string>

#include "platform/render/TextLayout.h"
#include "platform/ui/Graphic.h"

namespace vx {

class Text : public Graphic {
 public:
  Text() { mRaycastTarget = false; }

  const std::string& GetText() const { return mText; }
  void SetText(std::string pText) { mText = std::move(pText); }
  void SetBold(bool pOn) { mBold = pOn; }
  void SetUnderline(bool pOn) { mUnderline = pOn; }

  void Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) override;
  /// The layout of the last paint (screen pixels); empty before the first.
  const TextLayout::Result& LastLayout() const { return mLayout; }
  /// Width of the text on one line, in canvas units.
  float PreferredWidth() const;

  static void DescribeFields(FieldTable<Text>& t) {
    t.Field("mText", &Text::mText)
        .Field("mFontSize", &Text::mFontSize)
        .Field<Color>("mColor", &Text::mColor)
        .Field("mAlign", &Text::mAlign)
        .Field("mBold", &Text::mBold)
        .Field("mUnderline", &Text::mUnderline)
        .Field("mWrap", &Text::mWrap)
        .Field("mBestFit", &Text::mBestFit)
        .Field("mLineSpacing", &Text::mLineSpacing)
        .Field("mOutline", &Text::mOutline)
        .Field("mOutlineColor", &Text::mOutlineColor)
        .Field("mShadow", &Text::mShadow)
        .Field("mShadowColor", &Text::mShadowColor)
        .Field<bool>("mRaycastTarget", &Text::mRaycastTarget);
  }

  std::string mText;
  float mFontSize = 24;        ///< canvas units
  TextLayout::Align mAlign = TextLayout::Align::Center;
  bool mBold = false;
  bool mUnderline = false;
  bool mWrap = true;
  bool mBestFit = false;       ///< shrink the font (down to 40%) until the text fits the rectangle
  float mLineSpacing = 1;
  float mOutline = 0;          ///< outline width as a fraction of the font size (0..0.15)
  Color mOutlineColor{0, 0, 0, 0.8f};
  float mShadow = 0;           ///< drop shadow offset as a fraction of the font size
  Color mShadowColor{0, 0, 0, 0.4f};

 private:
  TextLayout::Result mLayout;
};

}  // namespace vx
