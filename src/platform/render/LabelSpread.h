#pragma once
// LabelSpread: keeps labels in the world (name tags over players standing close) from covering
// each other on screen. Given each label's screen rectangle, it finds how far to lift each one so
// that no two overlap: labels are placed from the lowest on screen upwards, and one that would cover
// a label already placed goes up until it clears it by a small gap.
#include <vector>

#include "platform/render/Rect.h"

namespace vx {

class LabelSpread {
 public:
  /// Pixels to lift each of pBoxes (screen rectangles, y up), in the same order; 0 for a box that
  /// covers nothing. pGap is the clear space left between a lifted box and the one below it.
  static std::vector<float> Lifts(const std::vector<Rect>& pBoxes, float pGap);
};

}  // namespace vx
