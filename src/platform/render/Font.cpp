#include "platform/render/Font.h"

#include <fmt/core.h>
#include <stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/BuildInfo.h"

namespace vx {

namespace {
constexpr int kAtlasSize = 1024;
std::string& RegularPath() {
  static std::string aPath;
  return aPath;
}
std::string& BoldPath() {
  static std::string aPath;
  return aPath;
}
std::string Resolve(const std::string& pSet, const char* pEnv, const char* pDefault) {
  if (!pSet.empty()) return pSet;
  if (const char* e = std::getenv(pEnv); e && *e) return e;
  return pDefault;
}
}  // namespace

struct Font::Face {
  std::vector<unsigned char> mData;
  stbtt_fontinfo mInfo{};
};

void Font::SetPaths(std::string pRegular, std::string pBold) {
  RegularPath() = std::move(pRegular);
  BoldPath() = std::move(pBold);
}

Font& Font::Regular() {
  static Font aFont(Resolve(RegularPath(), "VEXHURL_FONT", build::kFontPath));
  return aFont;
}

Font& Font::Bold() {
  static Font aFont(Resolve(BoldPath(), "VEXHURL_FONT_BOLD", build::kFontBoldPath));
  return aFont;
}

Font::Font(const std::string& pPath) : mFace(std::make_unique<Face>()) {
  mAtlas = Texture::FromPixels("font:" + pPath, kAtlasSize, kAtlasSize, Texture::Format::R8,
                               std::vector<uint8_t>(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0), false);
  mAtlas->SetRepeat(false);
  std::ifstream aIn(pPath, std::ios::binary);
  mFace->mData.assign(std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>());
  if (mFace->mData.empty() || !stbtt_InitFont(&mFace->mInfo, mFace->mData.data(), stbtt_GetFontOffsetForIndex(mFace->mData.data(), 0))) {
    fmt::print(stderr, "vexhurl: cannot read font \"{}\"; text will not be drawn\n", pPath);
    return;
  }
  mLoaded = true;
  mScale = stbtt_ScaleForPixelHeight(&mFace->mInfo, kBaseSize);
  int aAscent = 0, aDescent = 0, aGap = 0;
  stbtt_GetFontVMetrics(&mFace->mInfo, &aAscent, &aDescent, &aGap);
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
    int aIndex = stbtt_FindGlyphIndex(&mFace->mInfo, static_cast<int>(pCodepoint));
    if (aIndex == 0 && pCodepoint != '?' && pCodepoint > 32) return Entry('?');
    int aAdvance = 0, aLsb = 0;
    stbtt_GetGlyphHMetrics(&mFace->mInfo, aIndex, &aAdvance, &aLsb);
    g.mAdvance = aAdvance * mScale;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&mFace->mInfo, aIndex, mScale, mScale, &x0, &y0, &x1, &y1);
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
  int w = 0, h = 0, xo = 0, yo = 0;
  unsigned char* aSdf = stbtt_GetCodepointSDF(&mFace->mInfo, mScale, static_cast<int>(pCodepoint), kPadding, 128,
                                             128.0f / kPadding, &w, &h, &xo, &yo);
  if (!aSdf) {
    g.mHasPicture = false;
    return g;
  }
  if (mShelfX + w + 1 > kAtlasSize) {
    mShelfX = 1;
    mShelfY += mShelfHeight + 1;
    mShelfHeight = 0;
  }
  if (mShelfY + h + 1 > kAtlasSize) {
    // The atlas is full (thousands of distinct glyphs): start over; earlier glyphs are made again.
    std::fill(mAtlas->Pixels().begin(), mAtlas->Pixels().end(), 0);
    for (auto& [aCode, aGlyph] : mGlyphs) aGlyph.mRasterised = false;
    mShelfX = mShelfY = 1;
    mShelfHeight = 0;
    g.mRasterised = true;
    mAtlas->MarkDirty(0, kAtlasSize);
  }
  std::vector<uint8_t>& aPixels = mAtlas->Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      aPixels[static_cast<std::size_t>(mShelfY + y) * kAtlasSize + mShelfX + x] = aSdf[y * w + x];
  stbtt_FreeSDF(aSdf, nullptr);
  // The picture's own box (xo, yo are stb's y-down offsets) replaces the estimate.
  g.mX0 = static_cast<float>(xo);
  g.mX1 = static_cast<float>(xo + w);
  g.mY1 = static_cast<float>(-yo);
  g.mY0 = static_cast<float>(-yo - h);
  g.mU0 = static_cast<float>(mShelfX) / kAtlasSize;
  g.mU1 = static_cast<float>(mShelfX + w) / kAtlasSize;
  g.mV0 = static_cast<float>(mShelfY) / kAtlasSize;      // top row of the picture
  g.mV1 = static_cast<float>(mShelfY + h) / kAtlasSize;  // bottom row
  mAtlas->MarkDirty(mShelfY, mShelfY + h);
  mShelfX += w + 1;
  mShelfHeight = std::max(mShelfHeight, h);
  return g;
}

}  // namespace vx
