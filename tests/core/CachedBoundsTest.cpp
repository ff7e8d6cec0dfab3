// A zone's remembered bounds follow every change that moves or reshapes it.
#include "core/CachedBounds.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class CachedBoundsTest : public test::EngineFixture {};

// Compares with exact equality, not a tolerance: remembered bounds have to be the very floats the
// collider itself gives.
void ExpectSame(const Bounds& a, const Bounds& b) {
  EXPECT_EQ(a.mMin.x, b.mMin.x);
  EXPECT_EQ(a.mMin.y, b.mMin.y);
  EXPECT_EQ(a.mMin.z, b.mMin.z);
  EXPECT_EQ(a.mMax.x, b.mMax.x);
  EXPECT_EQ(a.mMax.y, b.mMax.y);
  EXPECT_EQ(a.mMax.z, b.mMax.z);
}

TEST_F(CachedBoundsTest, GivesWhatTheColliderGivesAfterEachChange) {
  SceneObject& aCourt = GetScene().CreateObject("Court");
  SceneObject& aZone = GetScene().CreateObject("Zone", &aCourt);
  SceneObject& aOther = GetScene().CreateObject("Other");
  BoxCollider& aBox = aZone.AddComponent<BoxCollider>();
  aBox.mSize = {4, 1, 6};
  SphereCollider& aSphere = aOther.AddComponent<SphereCollider>();
  Build();
  struct Case {
    const char* mWhat;
    std::function<void()> mChange;
  };
  // The changes pile up on one scene, so their order matters. Moving aOther reaches the zone just
  // because the case before it has made aOther the zone's parent.
  const Case kCases[] = {
      {"nothing", [] {}},
      {"the zone moves", [&] { aZone.GetTransform().SetLocalPosition({1, 0, 2}); }},
      {"its parent turns", [&] { aCourt.GetTransform().SetLocalEulerAngles({0, 30, 0}); }},
      {"its parent grows", [&] { aCourt.GetTransform().SetLocalScale({2, 1, 2}); }},
      {"its size changes", [&] { aBox.mSize = {5, 1, 6}; }},
      {"its centre changes", [&] { aBox.mCenter = {0, 0, 0.5f}; }},
      {"it moves to another parent", [&] { aZone.SetParent(&aOther, false); }},
      {"another parent moves it", [&] { aOther.GetTransform().SetLocalPosition({-3, 0, 0}); }},
  };
  // One cache serves the whole table. Every case after the first therefore starts with bounds
  // remembered from the state before its change, and a missed change shows up as a difference from
  // the collider's own bounds.
  CachedBounds aCached;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    c.mChange();
    ExpectSame(aCached.Of(aBox), aBox.Bounds());
  }
  SCOPED_TRACE("another collider");
  // The same cache is asked about a second collider and then about the first again, so bounds
  // remembered for one must not be handed out for the other.
  ExpectSame(aCached.Of(aSphere), aSphere.Bounds());
  ExpectSame(aCached.Of(aBox), aBox.Bounds());
}

}  // namespace
}  // namespace vx
