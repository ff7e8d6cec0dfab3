/*
 * Turns UTF-8 text into placed glyph rectangles in two passes. The first cuts the text into byte
 * spans with their widths; the second places them, which has to wait because vertical alignment
 * depends on the number of lines. Both passes step through the text with NextCodepoint and the
 * same advances, so a line's measured width matches the distance its pen travels.
 */
#include "platform/render/TextLayout.h"

#include "platform/render/Font.h"

namespace vx {

// Needs i below s.size(). At least one byte is consumed even on bad input, so the callers' loops
// end. A byte that fails as a continuation is left in place and read next as a start. Example: C3
// A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
uint32_t TextLayout::NextCodepoint(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int aMore = 0;
  uint32_t aCode = 0;
  if ((c & 0xE0) == 0xC0) {
    aMore = 1;
    aCode = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    aMore = 2;
    aCode = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    aMore = 3;
    aCode = c & 0x07;
  } else {
    return '?';
  }
  for (int k = 0; k < aMore; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    aCode = (aCode << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return aCode;
}

float TextLayout::MeasureWidth(std::string_view pText, float pSize, bool pBold) {
  Font& f = pBold ? Font::Bold() : Font::Regular();
  const float k = pSize / Font::kBaseSize;
  float aWidth = 0;
  for (std::size_t i = 0; i < pText.size();) aWidth += f.Metrics(NextCodepoint(pText, i)).mAdvance * k;
  return aWidth;
}

void TextLayout::Layout(std::string_view pText, const Rect& pBox, const Options& o, Result& pOut) {
  pOut.Clear();
  Font& f = o.mBold ? Font::Bold() : Font::Regular();
  pOut.mFont = &f;
  pOut.mSize = o.mSize;
  const float k = o.mSize / Font::kBaseSize;
  const float aLineHeight = f.LineHeight() * k * o.mLineSpacing;

  // First pass: break into lines (start, end byte offsets and width).
  struct Span {
    std::size_t mBegin, mEnd;
    float mWidth;
  };
  // Kept per thread so that its storage is reused between calls.
  thread_local std::vector<Span> tLines;
  tLines.clear();
  std::size_t aLineBegin = 0, aLastSpace = std::string_view::npos;
  float aWidth = 0, aWidthAtSpace = 0;
  for (std::size_t i = 0; i < pText.size();) {
    const std::size_t aAt = i;
    const uint32_t cp = NextCodepoint(pText, i);
    if (cp == '\n') {
      tLines.push_back({aLineBegin, aAt, aWidth});
      aLineBegin = i;
      aWidth = 0;
      aLastSpace = std::string_view::npos;
      continue;
    }
    const float aAdvance = f.Metrics(cp).mAdvance * k;
    if (cp == ' ') {
      aLastSpace = aAt;
      aWidthAtSpace = aWidth;
    }
    // A space does not trigger a wrap, so trailing spaces may run past the box. The last test lets
    // a glyph wider than the box have a line to itself; without it the loop would break at the
    // same byte forever.
    if (o.mWrap && pBox.w > 0 && aWidth + aAdvance > pBox.w && cp != ' ' && aAt > aLineBegin) {
      if (aLastSpace != std::string_view::npos) {
        tLines.push_back({aLineBegin, aLastSpace, aWidthAtSpace});
        // The space belongs to neither line, and the word after it is measured again from its
        // first byte.
        aLineBegin = aLastSpace + 1;
        i = aLineBegin;
      } else {  // one long word: break it where it overflows
        tLines.push_back({aLineBegin, aAt, aWidth});
        aLineBegin = aAt;
        i = aAt;
      }
      aWidth = 0;
      aLastSpace = std::string_view::npos;
      continue;
    }
    aWidth += aAdvance;
  }
  // Runs for empty text as well, so there is at least one line and the bounds get real values.
  tLines.push_back({aLineBegin, pText.size(), aWidth});

  // Vertical placement of the block.
  const float aBlock = aLineHeight * static_cast<float>(tLines.size());
  // Align counts row by row, three to a row: Right is 5, so row 1 (middle) and column 2 (right).
  const int aRow = static_cast<int>(o.mAlign) / 3, aCol = static_cast<int>(o.mAlign) % 3;
  float aTop = pBox.YMax();
  // With y = 0, h = 100 and a block of 40 the top is 70, leaving 30 on both sides.
  if (aRow == 1) aTop = pBox.y + (pBox.h + aBlock) * 0.5f;
  if (aRow == 2) aTop = pBox.y + aBlock;
  // The glyphs of a line sit between the baseline and the ascent; centre on that band.
  const float aAscent = f.Ascent() * k, aDescent = -f.Descent() * k;
  const float aGap = (aLineHeight - (aAscent + aDescent)) * 0.5f;

  float aMinX = 1e30f, aMaxX = -1e30f;
  for (std::size_t l = 0; l < tLines.size(); ++l) {
    const Span& s = tLines[l];
    float aX = pBox.x;
    if (aCol == 1) aX = pBox.x + (pBox.w - s.mWidth) * 0.5f;
    if (aCol == 2) aX = pBox.XMax() - s.mWidth;
    const float aBaseline = aTop - aLineHeight * static_cast<float>(l) - aGap - aAscent;
    pOut.mLines.push_back({aX, s.mWidth, aBaseline});
    aMinX = std::min(aMinX, aX);
    aMaxX = std::max(aMaxX, aX + s.mWidth);
    float aPen = aX;
    for (std::size_t i = s.mBegin; i < s.mEnd;) {
      const uint32_t cp = NextCodepoint(pText, i);
      const Font::Glyph& g = f.Metrics(cp);
      // A glyph without a picture adds no quad but still moves the pen.
      if (g.mHasPicture)
        pOut.mQuads.push_back({{aPen + g.mX0 * k, aBaseline + g.mY0 * k, (g.mX1 - g.mX0) * k, (g.mY1 - g.mY0) * k}, cp});
      aPen += g.mAdvance * k;
    }
  }
  pOut.mBounds = {aMinX, aTop - aBlock, std::max(0.0f, aMaxX - aMinX), aBlock};
}

}  // namespace vx
