#pragma once
// Font: a TrueType face (the system's DejaVu Sans by default, overridable) whose glyphs are drawn
// from a signed-distance atlas, so one atlas serves every text size, outlines included. Metrics
// come straight from the font file (no GL); a glyph's distance picture is made the first time it
// is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace vx {

class FontFile;

class Font {
 public:
  /// Pixel height the distance pictures are made at; sizes are scaled from it.
  static constexpr float kBaseSize = 40.0f;
  /// Pixels of distance (at the base size) the pictures hold around each glyph's outline.
  static constexpr int kPadding = 6;

  struct Glyph {
    float mAdvance = 0;                     ///< pen advance at the base size
    float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;  ///< quad around the pen position, y up, base size
    float mU0 = 0, mV0 = 0, mU1 = 0, mV1 = 0;  ///< where the picture lies in the atlas
    bool mHasPicture = false;
    bool mRasterised = false;
  };

  /// The regular and bold faces, opened on first use from the configured paths.
  static Font& Regular();
  static Font& Bold();
  /// Overrides the font files (before first use); empty keeps the default. $VEXHURL_FONT and
  /// $VEXHURL_FONT_BOLD override the defaults too.
  static void SetPaths(std::string pRegular, std::string pBold);
  /// The font file the regular or bold face opens (setting, then environment, then default).
  static std::string FilePath(bool pBold);

  bool Loaded() const { return mLoaded; }
  /// Metrics of a code point (the replacement '?' when the font lacks it); no picture made.
  const Glyph& Metrics(uint32_t pCodepoint);
  /// Metrics plus the glyph's place in the atlas, made now if it was not yet.
  const Glyph& Rasterised(uint32_t pCodepoint);
  float Ascent() const { return mAscent; }    ///< above the baseline, base size
  float Descent() const { return mDescent; }  ///< below the baseline (negative), base size
  float LineHeight() const { return mAscent - mDescent + mLineGap; }
  /// The distance atlas (R8); rows change as glyphs are added.
  const TexturePtr& Atlas() const { return mAtlas; }

  explicit Font(const std::string& pPath);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  Glyph& Entry(uint32_t pCodepoint);
  std::unique_ptr<FontFile> mFace;
  bool mLoaded = false;
  float mScale = 1, mAscent = 0, mDescent = 0, mLineGap = 0;
  std::unordered_map<uint32_t, Glyph> mGlyphs;
  TexturePtr mAtlas;
  int mShelfX = 1, mShelfY = 1, mShelfHeight = 0;
};

}  // namespace vx
