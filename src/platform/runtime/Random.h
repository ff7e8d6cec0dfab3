#pragma once
// The one engine-wide random source. Seeded (--seed) so that the same seed and input give the
// same match. Integers come from half-open ranges, floats from closed ranges, chances are
// percentages tested against one integer from 0 to 99.
#include <cstdint>

namespace vx {

class Random {
 public:
  static void Seed(uint64_t pSeed);
  /// An integer in [pMin, pMaxExclusive); pMin when the range is empty.
  static int Range(int pMin, int pMaxExclusive);
  /// A float in [pMin, pMax].
  static float Range(float pMin, float pMax);
  /// True with pPercent chance in a hundred: Range(0, 100) < pPercent.
  static bool Chance(int pPercent) { return Range(0, 100) < pPercent; }
  /// A float in [0, 1].
  static float Value() { return Range(0.0f, 1.0f); }
  static uint64_t NextBits();

 private:
  static inline uint64_t sState[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
};

}  // namespace vx
