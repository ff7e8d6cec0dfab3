// Ease curves at fixed points, and their ends.
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vx {
namespace {

TEST(Ease, ValuesAtFixedPoints) {
  struct Case {
    Ease mEase;
    float mT;
    float mExpected;
  };
  const Case kCases[] = {
      {Ease::Linear, 0.0f, 0.0f},         {Ease::Linear, 0.25f, 0.25f},       {Ease::Linear, 1.0f, 1.0f},
      {Ease::Linear, -0.5f, 0.0f},        {Ease::Linear, 1.5f, 1.0f},
      // Bounce: 7.5625 t^2 up to t = 1/2.75, then arcs topping out at 1 with bases 0.75, 0.9375, 0.984375.
      {Ease::OutBounce, 0.0f, 0.0f},      {Ease::OutBounce, 0.25f, 0.47265625f}, {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.8f, 0.94f},        {Ease::OutBounce, 0.9f, 0.988125f},
      {Ease::OutBounce, 1.0f, 1.0f},
      // Elastic: 2^(-10 t) sin((10 t - 0.75) 2 pi / 3) + 1.
      {Ease::OutElastic, 0.0f, 0.0f},     {Ease::OutElastic, 0.05f, 0.6464466f}, {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::OutElastic, 0.2f, 1.125f},   {Ease::OutElastic, 0.3f, 0.875f},      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutElastic, 1.0f, 1.0f},     {Ease::OutElastic, 2.0f, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.mEase) << " t " << c.mT);
    EXPECT_NEAR(Evaluate(c.mEase, c.mT), c.mExpected, 2e-6f);
  }
}

TEST(Ease, EveryEaseEndsExactlyOnTheTarget) {
  for (Ease e : {Ease::Linear, Ease::OutBounce, Ease::OutElastic}) {
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
  }
}

TEST(Ease, BounceStaysBelowTheTargetAndElasticWithinItsEnvelope) {
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.0f;
    EXPECT_LE(Evaluate(Ease::OutBounce, t), 1.0f + 1e-6f) << t;
    EXPECT_GE(Evaluate(Ease::OutBounce, t), 0.0f) << t;
    // The swing around the target halves every tenth of the way.
    EXPECT_LE(std::fabs(Evaluate(Ease::OutElastic, t) - 1.0f), std::exp2(-10.0f * t) + 1e-6f) << t;
  }
}

}  // namespace
}  // namespace vx
