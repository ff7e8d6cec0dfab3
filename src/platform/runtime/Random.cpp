#include "platform/runtime/Random.h"

namespace vx {

namespace {
uint64_t SplitMix(uint64_t& pX) {
  uint64_t z = (pX += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t pSeed) {
  for (auto& aWord : sState) aWord = SplitMix(pSeed);
}

// xoshiro256**: our own generator so every platform draws the same numbers from a seed.
uint64_t Random::NextBits() {
  const uint64_t aResult = Rotl(sState[1] * 5, 7) * 9;
  const uint64_t t = sState[1] << 17;
  sState[2] ^= sState[0];
  sState[3] ^= sState[1];
  sState[1] ^= sState[2];
  sState[0] ^= sState[3];
  sState[2] ^= t;
  sState[3] = Rotl(sState[3], 45);
  return aResult;
}

int Random::Range(int pMin, int pMaxExclusive) {
  if (pMaxExclusive <= pMin) return pMin;
  const uint64_t aSpan = static_cast<uint64_t>(static_cast<int64_t>(pMaxExclusive) - pMin);
  // Rejection keeps every value equally likely.
  const uint64_t aLimit = UINT64_MAX - UINT64_MAX % aSpan;
  uint64_t aBits;
  do aBits = NextBits(); while (aBits >= aLimit);
  return static_cast<int>(pMin + static_cast<int64_t>(aBits % aSpan));
}

float Random::Range(float pMin, float pMax) {
  // 24 random bits over [0, 2^24] inclusive of both ends.
  const uint64_t aSteps = (1ull << 24) + 1;
  const double aUnit = static_cast<double>(NextBits() % aSteps) / static_cast<double>(1ull << 24);
  return static_cast<float>(pMin + (static_cast<double>(pMax) - pMin) * aUnit);
}

}  // namespace vx
