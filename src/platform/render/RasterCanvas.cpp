/*
 * Turns shapes and text into colour on a grid of samples finer than the picture, then averages
 * that grid down to bytes. Callers pass pixels; FillPolygon and Text scale them to samples, and
 * both end in Blend, the one place that changes a sample after construction. FillRect and Line
 * only build polygons for FillPolygon. Shapes are not remembered, so the order of calls is the
 * painting order. Pixels and SavePng read the samples without changing them, so drawing can go on
 * afterwards.
 */
#include "platform/render/RasterCanvas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/render/FontFile.h"

namespace vx {

namespace {

/// Code points of a UTF-8 text; a malformed byte reads as '?'.
std::vector<uint32_t> CodePoints(const std::string& pText) {
  std::vector<uint32_t> aOut;
  for (std::size_t i = 0; i < pText.size();) {
    const auto c = static_cast<unsigned char>(pText[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    const int aLength = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text is refused here, before the loop below could read
    // past it.
    if (aLength == 0 || i + aLength > pText.size()) {
      aOut.push_back('?');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits, then adds six per following byte: C3 A9 gives 3, then 3
    // * 64 + 0x29 = 0xE9.
    uint32_t aCode = aLength == 1 ? c : c & (0x7F >> aLength);
    for (int k = 1; k < aLength; ++k) aCode = (aCode << 6) | (static_cast<unsigned char>(pText[i + k]) & 0x3F);
    aOut.push_back(aCode);
    i += aLength;
  }
  return aOut;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

RasterCanvas::RasterCanvas(int pWidth, int pHeight, Color pBackground)
    : mWidth(std::max(pWidth, 1)), mHeight(std::max(pHeight, 1)),
      mSamples(static_cast<std::size_t>(mWidth) * mHeight * kSamples * kSamples, pBackground) {}

// Defined here because the header only declares FontFile, and unique_ptr needs the whole type to
// delete it.
RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::Blend(int pSx, int pSy, Color pColor, float pCoverage) {
  const int aW = mWidth * kSamples;
  // Glyphs may hang over the border, as Text does no clipping of its own; those samples are
  // dropped here.
  if (pSx < 0 || pSy < 0 || pSx >= aW || pSy >= mHeight * kSamples) return;
  Color& d = mSamples[static_cast<std::size_t>(pSy) * aW + pSx];
  const float a = pColor.a * pCoverage;
  // Alpha closes part of its gap to 1: 0.5 covered by 0.5 becomes 0.75.
  d = {d.r + (pColor.r - d.r) * a, d.g + (pColor.g - d.g) * a, d.b + (pColor.b - d.b) * a, d.a + (1 - d.a) * a};
}

void RasterCanvas::FillPolygon(const std::vector<Vec2>& pPoints, Color pColor) {
  if (pPoints.size() < 3) return;
  const float k = kSamples;
  float aTop = 1e30f, aBottom = -1e30f;
  for (const Vec2& p : pPoints) {
    aTop = std::min(aTop, p.y * k);
    aBottom = std::max(aBottom, p.y * k);
  }
  const int aFirst = std::max(0, static_cast<int>(std::floor(aTop)));
  const int aLast = std::min(mHeight * kSamples - 1, static_cast<int>(std::ceil(aBottom)));
  std::vector<float> aCrossings;
  for (int sy = aFirst; sy <= aLast; ++sy) {
    // Rows are tested at the sample's centre.
    const float y = static_cast<float>(sy) + 0.5f;
    aCrossings.clear();
    for (std::size_t i = 0; i < pPoints.size(); ++i) {
      const Vec2 a = pPoints[i] * k;
      const Vec2 b = pPoints[(i + 1) % pPoints.size()] * k;
      // Counting an end that lies exactly on the row as one fixed side makes a shared corner count
      // once, so crossings come in pairs. It also skips level edges, which would divide by zero
      // below.
      if ((a.y <= y) == (b.y <= y)) continue;
      aCrossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(aCrossings.begin(), aCrossings.end());
    for (std::size_t i = 0; i + 1 < aCrossings.size(); i += 2) {
      // Rounding picks the samples whose centres lie inside: a crossing at 2.4 starts at sample 2,
      // one at 2.6 at sample 3. The right end is exclusive, so polygons sharing an edge do not
      // both paint a sample there.
      const int x0 = std::max(0, static_cast<int>(std::lround(aCrossings[i])));
      const int x1 = std::min(mWidth * kSamples, static_cast<int>(std::lround(aCrossings[i + 1])));
      for (int sx = x0; sx < x1; ++sx) Blend(sx, sy, pColor, 1.0f);
    }
  }
}

void RasterCanvas::FillRect(float pX, float pY, float pW, float pH, Color pColor) {
  FillPolygon({{pX, pY}, {pX + pW, pY}, {pX + pW, pY + pH}, {pX, pY + pH}}, pColor);
}

void RasterCanvas::Line(const std::vector<Vec2>& pPoints, float pWidth, Color pColor) {
  const float h = pWidth * 0.5f;
  for (std::size_t i = 0; i + 1 < pPoints.size(); ++i) {
    const Vec2 a = pPoints[i], b = pPoints[i + 1];
    Vec2 d = b - a;
    const float aLength = std::sqrt(d.x * d.x + d.y * d.y);
    // Repeated points have no direction, and dividing by their length would fail.
    if (aLength <= 0) continue;
    d = d * (1.0f / aLength);
    // n reaches half the width sideways and e half the width along: from (0,0) to (10,0) at width
    // 2, the rectangle spans x -1 to 11 and y -1 to 1.
    const Vec2 n{-d.y * h, d.x * h};
    const Vec2 e = d * h;  // squared ends overlap at joints, so a bend shows no notch
    FillPolygon({a - e + n, b + e + n, b + e - n, a - e - n}, pColor);
  }
}

FontFile* RasterCanvas::Face(bool pBold) {
  std::unique_ptr<FontFile>& aFace = pBold ? mBold : mRegular;
  // Opened on first use and kept even when it fails, so a bad font is not tried again for each
  // text. The canvas owns the result.
  if (!aFace) aFace = std::make_unique<FontFile>(Font::FilePath(pBold));
  return aFace->Ok() ? aFace.get() : nullptr;
}

float RasterCanvas::TextWidth(const std::string& pText, float pSize, bool pBold) {
  FontFile* f = Face(pBold);
  if (!f) return 0;
  const float aScale = stbtt_ScaleForPixelHeight(&f->Info(), pSize);
  float aWidth = 0;
  for (uint32_t c : CodePoints(pText)) {
    int aAdvance = 0, aBearing = 0;
    stbtt_GetCodepointHMetrics(&f->Info(), static_cast<int>(c), &aAdvance, &aBearing);
    // Advances alone are summed, without kerning; Text moves its pen the same way, so anchoring
    // agrees with what is drawn.
    aWidth += static_cast<float>(aAdvance) * aScale;
  }
  return aWidth;
}

bool RasterCanvas::Text(float pX, float pY, const std::string& pText, float pSize, Color pColor, Anchor pAnchor,
                        bool pBold, bool pRotateLeft) {
  FontFile* f = Face(pBold);
  if (!f) return false;
  const float aWidth = TextWidth(pText, pSize, pBold);
  const float aShift = pAnchor == Anchor::Start ? 0 : pAnchor == Anchor::Middle ? aWidth * 0.5f : aWidth;
  // Glyphs are made at the sample resolution, so text is as smooth as the shapes.
  const float aScale = stbtt_ScaleForPixelHeight(&f->Info(), pSize * kSamples);
  float aPen = -aShift * kSamples;
  for (uint32_t c : CodePoints(pText)) {
    int aAdvance = 0, aBearing = 0;
    stbtt_GetCodepointHMetrics(&f->Info(), static_cast<int>(c), &aAdvance, &aBearing);
    int w = 0, h = 0, x0 = 0, y0 = 0;
    // The pen's fraction goes into the glyph's shape and its floor into the position below: -4.25
    // gives 0.75 and -5. Glyphs without an outline, such as a space, leave w and h at 0 and only
    // move the pen.
    unsigned char* aBitmap = stbtt_GetCodepointBitmapSubpixel(&f->Info(), aScale, aScale, aPen - std::floor(aPen), 0,
                                                              static_cast<int>(c), &w, &h, &x0, &y0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float aCover = aBitmap[y * w + x] / 255.0f;
        if (aCover <= 0) continue;
        // Along the text and across it, in samples from the anchor point.
        const int u = static_cast<int>(std::floor(aPen)) + x0 + x, v = y0 + y;
        // Rotated, the baseline runs up the column at pX: u = 6, v = -3 lands 6 samples above the
        // anchor and 3 to its left.
        const int sx = pRotateLeft ? static_cast<int>(pX * kSamples) + v : static_cast<int>(pX * kSamples) + u;
        const int sy = pRotateLeft ? static_cast<int>(pY * kSamples) - u : static_cast<int>(pY * kSamples) + v;
        Blend(sx, sy, pColor, aCover);
      }
    stbtt_FreeBitmap(aBitmap, nullptr);
    aPen += static_cast<float>(aAdvance) * aScale;
  }
  return true;
}

std::vector<uint8_t> RasterCanvas::Pixels() const {
  std::vector<uint8_t> aOut(static_cast<std::size_t>(mWidth) * mHeight * 4);
  const int aW = mWidth * kSamples;
  const float aShare = 1.0f / (kSamples * kSamples);
  for (int y = 0; y < mHeight; ++y)
    for (int x = 0; x < mWidth; ++x) {
      Color s{0, 0, 0, 0};
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i) {
          const Color& c = mSamples[static_cast<std::size_t>(y * kSamples + j) * aW + x * kSamples + i];
          s = {s.r + c.r, s.g + c.g, s.b + c.b, s.a + c.a};
        }
      uint8_t* p = &aOut[(static_cast<std::size_t>(y) * mWidth + x) * 4];
      // With 3 of 9 samples black on white, the sum is 6 and the byte 170.
      p[0] = ToByte(s.r * aShare);
      p[1] = ToByte(s.g * aShare);
      p[2] = ToByte(s.b * aShare);
      p[3] = ToByte(s.a * aShare);
    }
  return aOut;
}

bool RasterCanvas::SavePng(const std::string& pPath) const {
  const std::vector<uint8_t> aPixels = Pixels();
  return stbi_write_png(pPath.c_str(), mWidth, mHeight, 4, aPixels.data(), mWidth * 4) != 0;
}

}  // namespace vx
