#pragma once
// RasterCanvas: a picture drawn on the CPU, without a window or GL: filled polygons, lines and
// text, smoothed by drawing at several samples per pixel, saved as PNG. For charts and reports
// that tools write (the balance simulator's picture).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace vx {

class FontFile;

class RasterCanvas {
 public:
  enum class Anchor { Start, Middle, End };

  /// A canvas of pWidth x pHeight pixels filled with pBackground. Coordinates are pixels, y down.
  RasterCanvas(int pWidth, int pHeight, Color pBackground);
  ~RasterCanvas();
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  /// Fills a simple or self-crossing polygon (even-odd rule), blending by pColor's alpha.
  void FillPolygon(const std::vector<Vec2>& pPoints, Color pColor);
  void FillRect(float pX, float pY, float pW, float pH, Color pColor);
  /// A polyline pWidth pixels wide, with square joints.
  void Line(const std::vector<Vec2>& pPoints, float pWidth, Color pColor);
  /// Text with its baseline at pY, placed at pX by pAnchor; pSize is the pixel height of the face.
  /// pRotateLeft draws it reading upwards (an axis title). False when no font could be read.
  bool Text(float pX, float pY, const std::string& pText, float pSize, Color pColor, Anchor pAnchor = Anchor::Start,
            bool pBold = false, bool pRotateLeft = false);
  /// Width of pText in pixels at pSize.
  float TextWidth(const std::string& pText, float pSize, bool pBold = false);

  /// Averages the samples into pixels and writes a PNG; false (nothing written) when it cannot.
  bool SavePng(const std::string& pPath) const;
  /// Averaged RGBA8 pixels, rows from the top.
  std::vector<uint8_t> Pixels() const;

  /// Samples per pixel along each axis.
  static constexpr int kSamples = 3;

 private:
  FontFile* Face(bool pBold);
  void Blend(int pSx, int pSy, Color pColor, float pCoverage);

  int mWidth, mHeight;
  std::vector<Color> mSamples;  ///< kSamples x kSamples per pixel, premultiplied by nothing
  std::unique_ptr<FontFile> mRegular, mBold;
};

}  // namespace vx
