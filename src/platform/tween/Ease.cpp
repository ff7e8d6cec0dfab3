#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace vx {
namespace {

float OutBounce(float t) {
  // Four parabolic arcs: the first reaches the target at t = 1/2.75, the others are ever smaller
  // hops back up to it.
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float OutElastic(float t) {
  // A sine of period 0.3 under an envelope that halves every tenth of the way.
  constexpr float kPhase = 2.0f * std::numbers::pi_v<float> / 3.0f;
  return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kPhase) + 1.0f;
}

}  // namespace

float Evaluate(Ease pEase, float pT) {
  if (!(pT > 0.0f)) return 0.0f;  // NaN reads as the start
  if (pT >= 1.0f) return 1.0f;
  switch (pEase) {
    case Ease::OutBounce: return OutBounce(pT);
    case Ease::OutElastic: return OutElastic(pT);
    case Ease::Linear: break;
  }
  return pT;
}

}  // namespace vx
