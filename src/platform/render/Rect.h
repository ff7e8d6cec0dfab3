#pragma once
// Rect: an axis-aligned rectangle in 2D, x and y at its lower-left corner (y grows upwards).
// Screen rectangles are in pixels from the lower-left corner of the window.
#include <algorithm>

#include "platform/runtime/Math.h"

namespace vx {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  constexpr float XMax() const { return x + w; }
  constexpr float YMax() const { return y + h; }
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + w, y + h}; }
  constexpr Vec2 Size() const { return {w, h}; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  /// Lower and left edges inclusive, upper and right edges exclusive.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  constexpr bool operator==(const Rect&) const = default;
  /// The overlap of two rectangles; empty (w or h 0) when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b) {
    const float aX0 = std::max(a.x, b.x), aY0 = std::max(a.y, b.y);
    const float aX1 = std::min(a.XMax(), b.XMax()), aY1 = std::min(a.YMax(), b.YMax());
    return {aX0, aY0, std::max(0.0f, aX1 - aX0), std::max(0.0f, aY1 - aY0)};
  }
  static constexpr Rect FromMinMax(Vec2 pMin, Vec2 pMax) { return {pMin.x, pMin.y, pMax.x - pMin.x, pMax.y - pMin.y}; }
};

}  // namespace vx
