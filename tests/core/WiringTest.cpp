// A missing part of the scene is reported once, naming the object and what stops working.
#include "core/Wiring.h"

#include <gtest/gtest.h>

#include "platform/runtime/Component.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

// It adds nothing to a component, since the report needs one only to name the object it sits on.
class Probe : public Component {};

class WiringTest : public test::EngineFixture {};

TEST_F(WiringTest, EachMissingPartIsReportedOnceWithTheObjectsPath) {
  SceneObject& aParent = GetScene().CreateObject("Managers");
  Probe& aProbe = GetScene().CreateObject("Touch", &aParent).AddComponent<Probe>();
  // Done before the capture starts, so that anything printed while building stays out of the
  // compared text.
  Build();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReportMissing(aProbe, "PlayerColliderManager in the scene", "taps throw nothing"));
  ReportMissing(aProbe, "PlayerColliderManager in the scene", "taps throw nothing");
  // The same component reports a different part, and this must still be printed: what is held back
  // is the repeated report, not the object.
  ReportMissing(aProbe, "BallManagement in the scene", "throws launch nothing");
  const std::string aSaid = testing::internal::GetCapturedStderr();
  EXPECT_EQ(aSaid,
            "vexhurl: /Managers/Touch: no PlayerColliderManager in the scene; taps throw nothing\n"
            "vexhurl: /Managers/Touch: no BallManagement in the scene; throws launch nothing\n");
}

}  // namespace
}  // namespace vx
