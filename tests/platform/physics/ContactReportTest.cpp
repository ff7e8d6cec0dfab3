// Every bounce is reported: a contact the solver resolves within one step (the body already parted
// by the step's end) still reaches both objects, whatever speed and step phase it arrives at.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class ContactCounter : public Component {
 public:
  void OnCollisionEnter(const Collision&) override { ++mContacts; }
  int mContacts = 0;
};

class ContactReportTest : public test::EngineFixture {};

TEST_F(ContactReportTest, BallBouncingOffAThinSolidIsReportedOnceAtAnySpeedAndPhase) {
  int aRuns = 0;
  for (float aSpeed = 2.0f; aSpeed <= 8.0f; aSpeed += 0.5f) {
    for (float aPhase = 0.0f; aPhase < 0.1f; aPhase += 0.025f) {
      SCOPED_TRACE(testing::Message() << "speed " << aSpeed << " phase " << aPhase);
      SetUp();
      SceneObject& aSensor = GetScene().CreateObject("Sensor");
      aSensor.GetTransform().SetPosition({0, 1, 3});
      aSensor.AddComponent<BoxCollider>().mSize = {0.6f, 1.2f, 0.3f};
      auto& aSensorLog = aSensor.AddComponent<ContactCounter>();
      SceneObject& aBall = GetScene().CreateObject("Ball");
      aBall.GetTransform().SetPosition({0, 1, aPhase});
      auto& aSphere = aBall.AddComponent<SphereCollider>();
      aSphere.mRadius = 0.25f;
      aSphere.mBounciness = 0.45f;
      auto& aBody = aBall.AddComponent<RigidBody>();
      aBody.mUseGravity = false;
      aBody.mContinuous = true;
      aBody.mVelocity = {0, 0, aSpeed};
      auto& aBallLog = aBall.AddComponent<ContactCounter>();
      Frames(90, 0.02f);
      ASSERT_LT(aBody.Velocity().z, 0) << "it bounced";
      EXPECT_EQ(aBallLog.mContacts, 1);
      EXPECT_EQ(aSensorLog.mContacts, 1);
      TearDown();
      ++aRuns;
    }
  }
  EXPECT_EQ(aRuns, 13 * 4);
}

}  // namespace
}  // namespace vx
