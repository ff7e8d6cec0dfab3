#include "platform/render/LabelSpread.h"

#include <algorithm>
#include <numeric>

namespace vx {

namespace {
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}
}  // namespace

std::vector<float> LabelSpread::Lifts(const std::vector<Rect>& pBoxes, float pGap) {
  std::vector<float> aLifts(pBoxes.size(), 0.0f);
  std::vector<std::size_t> aOrder(pBoxes.size());
  std::iota(aOrder.begin(), aOrder.end(), std::size_t{0});
  // Lowest first (ties left to right), so the tag nearest its player's feet stays where it is.
  std::stable_sort(aOrder.begin(), aOrder.end(), [&pBoxes](std::size_t a, std::size_t b) {
    return pBoxes[a].y != pBoxes[b].y ? pBoxes[a].y < pBoxes[b].y : pBoxes[a].x < pBoxes[b].x;
  });
  std::vector<Rect> aPlaced;
  aPlaced.reserve(pBoxes.size());
  for (const std::size_t i : aOrder) {
    Rect aBox = pBoxes[i];
    if (aBox.w <= 0 || aBox.h <= 0) continue;
    // Each pass clears one placed box; a box lifted past one may meet another above it, and it
    // only ever moves up, so this ends after at most one pass per placed box.
    for (std::size_t aPass = 0; aPass <= aPlaced.size(); ++aPass) {
      const auto it = std::find_if(aPlaced.begin(), aPlaced.end(), [&aBox](const Rect& p) { return Overlap(aBox, p); });
      if (it == aPlaced.end()) break;
      aBox.y = it->YMax() + pGap;
    }
    aLifts[i] = aBox.y - pBoxes[i].y;
    aPlaced.push_back(aBox);
  }
  return aLifts;
}

}  // namespace vx
