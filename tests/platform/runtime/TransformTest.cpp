// Transforms: Euler order, world and local values, and parent changes.
#include "platform/runtime/Transform.h"

#include <gtest/gtest.h>

#include "platform/runtime/Scene.h"

namespace vx {
namespace {

// Poses are set on transforms, read back in world or local terms, and compared per axis within a
// small tolerance, because rotation maths rarely gives exact floats. The scene tests build small
// parent and child trees first, since world values, paths and lookups all follow from the parent
// links.
void ExpectNear(Vec3 a, Vec3 b, float pTolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, pTolerance);
  EXPECT_NEAR(a.y, b.y, pTolerance);
  EXPECT_NEAR(a.z, b.z, pTolerance);
}

TEST(Transform, EulerAppliesZThenXThenY) {
  // z 90 turns +x to +y; x 90 then turns +y to +z; y 90 then turns +z to +x.
  ExpectNear(Quat::Euler({90, 90, 90}) * Vec3::Right(), Vec3::Right());
  ExpectNear(Quat::Euler({0, 90, 0}) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::Euler({90, 0, 0}) * Vec3::Forward(), {0, -1, 0});
}

TEST(Transform, EulerAnglesRoundTrip) {
  const Vec3 kAngles[] = {{0, 0, 0}, {10, 20, 30}, {45, 300, 0}, {350, 180, 90}, {89, 45, 10}};
  for (Vec3 a : kAngles) {
    const Quat q = Quat::Euler(a);
    // Compares the rotations and not the angles, because different angle triples can describe the
    // same rotation.
    EXPECT_LT(Quat::Angle(q, Quat::Euler(q.EulerAngles())), 0.01f) << a.x << " " << a.y << " " << a.z;
  }
}

TEST(Transform, WorldValuesComposeThroughParents) {
  Scene s("t");
  SceneObject& aParent = s.CreateObject("Parent");
  SceneObject& aChild = s.CreateObject("Child", &aParent);
  aParent.GetTransform().SetLocalPosition({10, 0, 0});
  aParent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  aParent.GetTransform().SetLocalScale({2, 2, 2});
  aChild.GetTransform().SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned by y 90 to (2, 0, 0), then moved by the
  // parent's (10, 0, 0).
  ExpectNear(aChild.GetTransform().Position(), {12, 0, 0});
  aChild.GetTransform().SetPosition({10, 4, 0});
  // The world offset from the parent is (0, 4, 0). A turn about y leaves it alone, and undoing the
  // scale of 2 halves it.
  ExpectNear(aChild.GetTransform().LocalPosition(), {0, 2, 0});
  ExpectNear(aChild.GetTransform().Forward(), {1, 0, 0});
  // The first world position taken backwards: less the parent's position it is (2, 0, 0), turned
  // back (0, 0, 2), unscaled (0, 0, 1).
  ExpectNear(aParent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(Transform, ParentChangeKeepsWorldPoseOrLocalValuesAsAsked) {
  Scene s("t");
  SceneObject& a = s.CreateObject("A");
  SceneObject& b = s.CreateObject("B");
  SceneObject& c = s.CreateObject("C");
  a.GetTransform().SetLocalPosition({5, 0, 0});
  a.GetTransform().SetLocalEulerAngles({0, 90, 0});
  c.GetTransform().SetLocalPosition({1, 2, 3});

  c.SetParent(&a, true);
  ExpectNear(c.GetTransform().Position(), {1, 2, 3});
  EXPECT_EQ(c.Path(), "/A/C");
  c.SetParent(&b, false);
  // B was never moved, turned or scaled, so world and local values agree under it.
  ExpectNear(c.GetTransform().Position(), c.GetTransform().LocalPosition());
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(s.Find("/B/C"), &c);
  const uint64_t aVersion = c.GetTransform().Version();
  c.SetParent(nullptr);
  // Leaving the unmoved B changes no world value, yet the version must still rise.
  EXPECT_GT(c.GetTransform().Version(), aVersion);
  c.SetParent(&c);  // a cycle is refused
  EXPECT_EQ(c.Parent(), nullptr);
}

TEST(Transform, PositionsCountEqualWithinTheTolerance) {
  EXPECT_TRUE((Vec3{1, 2, 3} == Vec3{1, 2, 3.000009f}));
  EXPECT_FALSE((Vec3{1, 2, 3} == Vec3{1, 2, 3.00002f}));
}

TEST(SceneObject, FindsChildrenByIndexNameAndPath) {
  Scene s("t");
  SceneObject& aPlayer = s.CreateObject("Player");
  SceneObject& aSensors = s.CreateObject("Sensors", &aPlayer);
  SceneObject& aTrajectory = s.CreateObject("TrajectorySensor", &aSensors);
  EXPECT_EQ(aPlayer.GetChild(0), &aSensors);
  EXPECT_EQ(aPlayer.GetChild(1), nullptr);
  EXPECT_EQ(aPlayer.Find("Sensors/TrajectorySensor"), &aTrajectory);
  EXPECT_EQ(aPlayer.Find("Sensors/Missing"), nullptr);
  EXPECT_EQ(s.Find("/Player/Sensors/TrajectorySensor"), &aTrajectory);
  EXPECT_EQ(aTrajectory.Path(), "/Player/Sensors/TrajectorySensor");
  aTrajectory.SetLayer(40);
  // A layer that is too high is brought down to 31 and not wrapped, which would turn 40 into 8.
  EXPECT_EQ(aTrajectory.Layer(), 31);
}

}  // namespace
}  // namespace vx
