/*
 * Lays out a string in screen pixels on every paint, optionally shrinks it to fit, then draws it
 * with colours faded by the inherited alpha.
 */
#include "platform/ui/Text.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(Text);

float Text::PreferredWidth() const { return TextLayout::MeasureWidth(mText, mFontSize, mBold); }

void Text::Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) {
  if (mText.empty()) {
    // Clearing keeps LastLayout from reporting the previous text.
    mLayout.Clear();
    return;
  }
  const Rect r = StateRect(pScreen);
  TextLayout::Options o;
  o.mSize = mFontSize * pUnitPixels * mStateScale;
  o.mAlign = mAlign;
  o.mWrap = mWrap;
  o.mBold = mBold;
  o.mLineSpacing = mLineSpacing;
  TextLayout::Layout(mText, r, o, mLayout);
  if (mBestFit) {
    // Half a pixel of overflow is tolerated. Six steps of 0.86 leave about 0.40 of the size, so 24
    // pixels can fall to about 9.7; text still too large then is drawn anyway.
    for (int i = 0; i < 6 && (mLayout.mBounds.h > r.h + 0.5f || mLayout.mBounds.w > r.w + 0.5f); ++i) {
      o.mSize *= 0.86f;
      TextLayout::Layout(mText, r, o, mLayout);
    }
  }
  Draw2D::TextStyle s;
  s.mColor = DrawColor(pAlpha);
  s.mOutline = mOutline;
  s.mOutlineColor = {mOutlineColor.r, mOutlineColor.g, mOutlineColor.b, mOutlineColor.a * pAlpha * mStateTint.a};
  s.mShadow = mShadow;
  s.mShadowColor = {mShadowColor.r, mShadowColor.g, mShadowColor.b, mShadowColor.a * pAlpha * mStateTint.a};
  s.mUnderline = mUnderline;
  pList.DrawText(mLayout, s);
}

}  // namespace vx
