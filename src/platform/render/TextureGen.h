#pragma once
// TextureGen: pictures made in code: court floors (checks, stripes, gradients, planks), soft discs
// for particles and shadows, and flat icons for buttons. All return RGBA8 pixels, rows from the top.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace vx {

class TextureGen {
 public:
  struct Image {
    int mWidth = 0, mHeight = 0;
    std::vector<uint8_t> mPixels;
  };
  /// Makes the picture a generator name describes (the part of a texture name before and after
  /// the first ':'); false when the name is unknown or malformed.
  static bool Make(const std::string& pRecipe, Image& pOut);
  /// A vertical ramp between two colours ("gradient:#top:#bottom"): true with its colours; false
  /// for any other name.
  static bool Ramp(const std::string& pRecipe, Color& pTop, Color& pBottom);
  /// The icon names "icon:NAME" accepts.
  static const std::vector<std::string>& IconNames();
  /// "#RRGGBB" or "#RRGGBBAA"; false when malformed.
  static bool ParseColor(const std::string& pText, Color& pOut);
};

}  // namespace vx
