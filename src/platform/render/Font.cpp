#include "platform/render/Font.h"

#include <fmt/core.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/BuildInfo.h"
#include "platform/render/FontFile.h"

namespace vx {

namespace {
// Every printable ASCII glyph takes 141 rows at the base size: a quarter of a square atlas holds
// them and as many again (accented letters), at a quarter of its memory, kept twice (here and in GL).
constexpr int kAtlasWidth = 1024, kAtlasHeight = 256;
std::string& RegularPath() {
  static std::string aPath;
  return aPath;
}
std::string& BoldPath() {
  static std::string aPath;
  return aPath;
}
// The first non-empty source wins: the path from SetPaths, then the environment variable, then the
// built-in default. A variable set to an empty string counts as unset.
std::string Resolve(const std::string& pSet, const char* pEnv, const char* pDefault) {
  if (!pSet.empty()) return pSet;
  if (const char* e = std::getenv(pEnv); e && *e) return e;
  return pDefault;
}
// Squared distances along one line to the nearest feature (f = 0 at features, huge elsewhere):
// the lower envelope of parabolas, linear in n.
void DistanceLine(const double* f, int n, double* d, int* v, double* z) {
  // v holds the cells whose parabolas form the envelope and z the positions where one takes over
  // from the previous. For f = {0, 1e20, 1e20, 0} cells 0 and 3 survive and meet at s = 9 / 6 =
  // 1.5, giving d = {0, 1, 1, 0}.
  int k = 0;
  v[0] = 0;
  z[0] = -1e30;
  z[1] = 1e30;
  for (int q = 1; q < n; ++q) {
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    // A new parabola that overtakes the last one before that one's own start hides it, so the last
    // is popped. z[0] = -1e30 lies below s for the values DistanceField passes, which stops k at
    // 0.
    while (s <= z[k]) {
      --k;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e30;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

// Squared distance of every cell of a w x h grid to the nearest cell where pFeature holds.
void DistanceField(const std::vector<uint8_t>& pInside, bool pFeature, int w, int h, std::vector<double>& pOut) {
  const int n = std::max(w, h);
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  pOut.resize(static_cast<std::size_t>(w) * h);
  for (int i = 0; i < w * h; ++i) pOut[i] = (pInside[i] != 0) == pFeature ? 0.0 : 1e20;
  for (int x = 0; x < w; ++x) {
    // Columns first, then rows on their results, since squared distances add: a feature 4 cells up
    // and 3 across leaves 16 after this pass and 16 + 9 = 25 after the next.
    for (int y = 0; y < h; ++y) f[y] = pOut[y * w + x];
    DistanceLine(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) pOut[y * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    DistanceLine(&pOut[static_cast<std::size_t>(y) * w], w, d.data(), v.data(), z.data());
    std::copy(d.begin(), d.begin() + w, pOut.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
}

}  // namespace

void Font::SetPaths(std::string pRegular, std::string pBold) {
  RegularPath() = std::move(pRegular);
  BoldPath() = std::move(pBold);
}

std::string Font::FilePath(bool pBold) {
  return pBold ? Resolve(BoldPath(), "VEXHURL_FONT_BOLD", build::kFontBoldPath)
               : Resolve(RegularPath(), "VEXHURL_FONT", build::kFontPath);
}

Font& Font::Regular() {
  static Font aFont(FilePath(false));
  return aFont;
}

Font& Font::Bold() {
  static Font aFont(FilePath(true));
  return aFont;
}

Font::Font(const std::string& pPath) : mFace(std::make_unique<FontFile>(pPath)) {
  mAtlas = Texture::FromPixels("font:" + pPath, kAtlasWidth, kAtlasHeight, Texture::Format::R8,
                               std::vector<uint8_t>(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0), false);
  mAtlas->SetRepeat(false);
  if (!mFace->Ok()) {
    fmt::print(stderr, "vexhurl: cannot read font \"{}\"; text will not be drawn\n", pPath);
    return;
  }
  mLoaded = true;
  mScale = stbtt_ScaleForPixelHeight(&mFace->Info(), kBaseSize);
  int aAscent = 0, aDescent = 0, aGap = 0;
  stbtt_GetFontVMetrics(&mFace->Info(), &aAscent, &aDescent, &aGap);
  mAscent = aAscent * mScale;
  mDescent = aDescent * mScale;
  mLineGap = aGap * mScale;
}

Font::~Font() = default;

Font::Glyph& Font::Entry(uint32_t pCodepoint) {
  auto it = mGlyphs.find(pCodepoint);
  if (it != mGlyphs.end()) return it->second;
  Glyph g;
  if (mLoaded) {
    int aIndex = stbtt_FindGlyphIndex(&mFace->Info(), static_cast<int>(pCodepoint));
    if (aIndex == 0 && pCodepoint != '?' && pCodepoint > 32) return Entry('?');
    int aAdvance = 0, aLsb = 0;
    stbtt_GetGlyphHMetrics(&mFace->Info(), aIndex, &aAdvance, &aLsb);
    g.mAdvance = aAdvance * mScale;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&mFace->Info(), aIndex, mScale, mScale, &x0, &y0, &x1, &y1);
    if (x1 > x0 && y1 > y0) {
      g.mHasPicture = true;
      // stb's boxes are y down from the baseline; ours are y up, padded for the distance field.
      g.mX0 = static_cast<float>(x0 - kPadding);
      g.mX1 = static_cast<float>(x1 + kPadding);
      g.mY0 = static_cast<float>(-y1 - kPadding);
      g.mY1 = static_cast<float>(-y0 + kPadding);
    }
  }
  return mGlyphs.emplace(pCodepoint, g).first->second;
}

const Font::Glyph& Font::Metrics(uint32_t pCodepoint) { return Entry(pCodepoint); }

const Font::Glyph& Font::Rasterised(uint32_t pCodepoint) {
  Glyph& g = Entry(pCodepoint);
  if (g.mRasterised || !g.mHasPicture || !mLoaded) return g;
  g.mRasterised = true;
  // The glyph's coverage at twice the base size, then the distance of every fine pixel to
  // the outline, averaged down to the base grid: the same field stb's exact method gives, in a
  // fraction of the time.
  constexpr int kUp = 2;
  const int aGlyph = stbtt_FindGlyphIndex(&mFace->Info(), static_cast<int>(pCodepoint));
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&mFace->Info(), aGlyph, mScale, mScale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0 + 2 * kPadding, h = y1 - y0 + 2 * kPadding;
  const int xo = x0 - kPadding, yo = y0 - kPadding;
  const int W = w * kUp, H = h * kUp;
  std::vector<uint8_t> aFine(static_cast<std::size_t>(W) * H, 0);
  int X0, Y0, X1, Y1;
  const float aFineScale = mScale * kUp;
  stbtt_GetGlyphBitmapBox(&mFace->Info(), aGlyph, aFineScale, aFineScale, &X0, &Y0, &X1, &Y1);
  const int aOffX = X0 - kUp * xo, aOffY = Y0 - kUp * yo;
  const int aFineW = std::min(X1 - X0, W - aOffX), aFineH = std::min(Y1 - Y0, H - aOffY);
  if (aFineW > 0 && aFineH > 0 && aOffX >= 0 && aOffY >= 0)
    stbtt_MakeGlyphBitmap(&mFace->Info(), &aFine[static_cast<std::size_t>(aOffY) * W + aOffX], aFineW, aFineH, W, aFineScale,
                          aFineScale, aGlyph);
  for (uint8_t& c : aFine) c = c >= 128 ? 1 : 0;
  std::vector<double> aToOutside, aToInside;
  DistanceField(aFine, false, W, H, aToOutside);  // from inside cells to the nearest outside one
  DistanceField(aFine, true, W, H, aToInside);
  std::vector<uint8_t> aSdf(static_cast<std::size_t>(w) * h);
  const float aPerPixel = 128.0f / kPadding;  // atlas steps per base-size pixel, as stb's
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double aSum = 0;
      for (int sy = 0; sy < kUp; ++sy)
        for (int sx = 0; sx < kUp; ++sx) {
          const std::size_t i = static_cast<std::size_t>(y * kUp + sy) * W + (x * kUp + sx);
          aSum += aFine[i] ? std::sqrt(aToOutside[i]) - 0.5 : -(std::sqrt(aToInside[i]) - 0.5);
        }
      const double aDistance = aSum / (kUp * kUp) / kUp;  // base-size pixels, positive inside
      aSdf[static_cast<std::size_t>(y) * w + x] =
          static_cast<uint8_t>(std::clamp(128.0 + aDistance * aPerPixel, 0.0, 255.0));
    }
  if (mShelfX + w + 1 > kAtlasWidth) {
    mShelfX = 1;
    mShelfY += mShelfHeight + 1;
    mShelfHeight = 0;
  }
  if (mShelfY + h + 1 > kAtlasHeight) {
    // The atlas is full (hundreds of distinct glyphs): start over; earlier glyphs are made again.
    std::fill(mAtlas->Pixels().begin(), mAtlas->Pixels().end(), 0);
    for (auto& [aCode, aGlyph] : mGlyphs) aGlyph.mRasterised = false;
    mShelfX = mShelfY = 1;
    mShelfHeight = 0;
    g.mRasterised = true;
    mAtlas->MarkDirty(0, kAtlasHeight);
  }
  std::vector<uint8_t>& aPixels = mAtlas->Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      aPixels[static_cast<std::size_t>(mShelfY + y) * kAtlasWidth + mShelfX + x] = aSdf[static_cast<std::size_t>(y) * w + x];
  // The picture's own box (xo, yo are stb's y-down offsets) replaces the estimate.
  g.mX0 = static_cast<float>(xo);
  g.mX1 = static_cast<float>(xo + w);
  g.mY1 = static_cast<float>(-yo);
  g.mY0 = static_cast<float>(-yo - h);
  g.mU0 = static_cast<float>(mShelfX) / kAtlasWidth;
  g.mU1 = static_cast<float>(mShelfX + w) / kAtlasWidth;
  g.mV0 = static_cast<float>(mShelfY) / kAtlasHeight;      // top row of the picture
  g.mV1 = static_cast<float>(mShelfY + h) / kAtlasHeight;  // bottom row
  mAtlas->MarkDirty(mShelfY, mShelfY + h);
  mShelfX += w + 1;
  mShelfHeight = std::max(mShelfHeight, h);
  return g;
}

}  // namespace vx
