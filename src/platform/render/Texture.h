#pragma once
// Texture: an image the renderer samples, shared by name. Pixels are made on first use (a PNG
// decoded, or generated in code), and uploaded to GL only when something draws with it, so
// headless runs never decode or upload anything. A texture got by name lets its pixels go once GL
// has them (it can make them again); one made from pixels in memory keeps them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"

namespace vx {

class Texture {
 public:
  enum class Format { Rgba8, R8 };

  /// A texture by name, the same object for the same name (kept for the program's lifetime):
  ///   "textures/Floor.png"  a PNG under the assets folder (any name ending in .png);
  ///   "checks:#RRGGBB:#RRGGBB:8", "stripes:#a:#b:6[:v]", "gradient:#top:#bottom",
  ///   "radial:#centre:#edge", "wood:#a:#b", "noise:#a:#b", "grid:#line:#fill:16", "soft" (a white
  ///   soft disc), "tiles:#a:#b:#grout:8", "hex:#a:#b:#edge:8" (cells across), "icon:NAME[:#colour]"
  ///   (see TextureGen.h for the icon names).
  /// An unknown generator or unreadable file gives a magenta checker and one line on stderr.
  static std::shared_ptr<Texture> Get(const std::string& pName);
  /// A white texture (2x2, with mip levels like every named one): what untextured quads sample.
  static std::shared_ptr<Texture> White();
  /// A texture made from pixels in memory (not shared by name).
  static std::shared_ptr<Texture> FromPixels(std::string pName, int pWidth, int pHeight, Format pFormat,
                                             std::vector<uint8_t> pPixels, bool pMipmaps = true);

  Texture(std::string pName, Format pFormat) : mName(std::move(pName)), mFormat(pFormat) {}
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  const std::string& Name() const { return mName; }
  Format GetFormat() const { return mFormat; }
  /// Size in pixels; makes the pixels if they were not made yet.
  int Width();
  int Height();
  /// The pixels, rows from the top; 4 bytes a pixel for Rgba8, 1 for R8 (made again if they were
  /// let go). The texture keeps them from then on: the caller may change them.
  std::vector<uint8_t>& Pixels();
  /// Whether the pixels are held in memory now (a named texture lets them go after its upload).
  bool HoldsPixels() const { return mHavePixels; }
  /// Replaces the pixels (same or new size); uploaded again before the next draw.
  void SetPixels(int pWidth, int pHeight, std::vector<uint8_t> pPixels);
  /// Says that rows [pRowBegin, pRowEnd) of Pixels() changed and must be uploaded again.
  void MarkDirty(int pRowBegin, int pRowEnd);
  /// Pictures the overlay draws without reading them, while their pixels are still the
  /// generator's: a vertical ramp ("gradient:#top:#bottom"; true with its top and bottom colours)
  /// and the circle icon ("icon:circle", a white disc 0.85 of its square).
  bool RampColors(Color& pTop, Color& pBottom) const {
    pTop = mRampTop;
    pBottom = mRampBottom;
    return mRamp;
  }
  bool IsCircleIcon() const { return mCircleIcon; }
  bool Repeat() const { return mRepeat; }
  void SetRepeat(bool pRepeat) { mRepeat = pRepeat; }

  /// Binds the texture to a GL texture unit, uploading it first when needed. GL thread only.
  void Bind(int pUnit);
  /// Forgets every GL object (the context is going away); textures upload again if drawn later.
  static void ReleaseAllGpu();

 private:
  void EnsurePixels();
  /// Uploads mip levels 1.. built on the CPU from the pixels (level 0 is uploaded already).
  void UploadMips(int pInternal, unsigned pFormat);
  std::string mName;
  Format mFormat;
  int mWidth = 0, mHeight = 0;
  std::vector<uint8_t> mPixels;
  bool mHavePixels = false;
  bool mSized = false;        // mWidth and mHeight are known (the pixels were made once)
  bool mKeepPixels = true;    // false: the pixels can be made again, so they go after an upload
  bool mMipmaps = true;
  bool mRepeat = true;
  bool mRamp = false, mCircleIcon = false;  // cleared once the pixels may have been changed
  Color mRampTop, mRampBottom;
  unsigned mGlId = 0;
  int mGlWidth = 0, mGlHeight = 0;
  int mDirtyBegin = 0, mDirtyEnd = 0;  // rows still to upload
};

using TexturePtr = std::shared_ptr<Texture>;

/// Scene files name a texture by its name (see Texture::Get); null for none.
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static void Read(const Json& j, std::shared_ptr<Texture>& v, ReadContext& c);
};

}  // namespace vx
