// Transforms: Euler order, world and local values, and parent changes.
#include "platform/runtime/Transform.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"

namespace vx {
namespace {

// Checks the rotation, position and parenting arithmetic of transforms on small scenes built in
// each test, with no engine or frame running. Values worked out by hand are compared within a
// tolerance through ExpectNear. Where a shortcut must give the same result as the full
// calculation, the tests compare bit patterns through Bits, against a freshly built tree or
// against the arithmetic written out per level. Version numbers are checked as the sign that a
// world value may have changed.
void ExpectNear(Vec3 a, Vec3 b, float pTolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, pTolerance);
  EXPECT_NEAR(a.y, b.y, pTolerance);
  EXPECT_NEAR(a.z, b.z, pTolerance);
}

// Gives the value as 32-bit words, so that -0 differs from +0 and a NaN equals a NaN of the same
// bits, neither of which a float comparison does. Vec3's own == also lets small differences pass.
// The size of T must be a multiple of 4, or the bit_cast does not compile.
template <class T>
std::array<uint32_t, sizeof(T) / 4> Bits(const T& pValue) {
  return std::bit_cast<std::array<uint32_t, sizeof(T) / 4>>(pValue);
}

// The order shows in the first check: the same angles applied as x, y, z would leave +x in place,
// then turn it to -z, where z no longer moves it.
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
    // The rotations are compared, not the angles, since different angles can describe one
    // rotation, such as 350 and -10. The case with x at 89 lies close to 90, where the y and z
    // turns fall on the same axis.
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
  // Scale, then turn, then offset: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
  ExpectNear(aChild.GetTransform().Position(), {12, 0, 0});
  aChild.GetTransform().SetPosition({10, 4, 0});
  // Backwards through the parent: (10, 4, 0) less the offset is (0, 4, 0), which the y turn leaves
  // alone, and halving gives (0, 2, 0).
  ExpectNear(aChild.GetTransform().LocalPosition(), {0, 2, 0});
  ExpectNear(aChild.GetTransform().Forward(), {1, 0, 0});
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

  // To stay at (1, 2, 3) in the world, the local position has to become (-3, 2, -4): the
  // difference (-4, 2, 3) turned back by 90 about y.
  c.SetParent(&a, true);
  ExpectNear(c.GetTransform().Position(), {1, 2, 3});
  EXPECT_EQ(c.Path(), "/A/C");
  // With false the local values stay and the world pose may jump. B has no offset, turn or scale,
  // so world and local position must agree.
  c.SetParent(&b, false);
  ExpectNear(c.GetTransform().Position(), c.GetTransform().LocalPosition());
  EXPECT_EQ(a.ChildCount(), 0u);
  EXPECT_EQ(s.Find("/B/C"), &c);
  const uint64_t aVersion = c.GetTransform().Version();
  c.SetParent(nullptr);
  // Leaving a parent must raise the version even though B is plain and the position stays the
  // same.
  EXPECT_GT(c.GetTransform().Version(), aVersion);
  c.SetParent(&c);  // a cycle is refused
  EXPECT_EQ(c.Parent(), nullptr);
}

// World values are remembered between writes. Each step below is a write somewhere in a small
// tree, after which every world value of the tree is read (so it is remembered); the values must
// equal those of a fresh tree given the same writes and never read in between.
TEST(Transform, RememberedWorldValuesFollowEveryWriteAndParentChange) {
  struct Step {
    const char* mTarget;
    char mKind;  // p position, r rotation, s scale, w world position, m move under "Side"
  };
  // Side is written both before and after Arm moves under it: the first write must leave Arm, Hand
  // and Tip alone, the later one must reach all three.
  const Step kSteps[] = {{"Root", 'p'}, {"Arm", 'r'}, {"Hand", 's'}, {"Tip", 'p'}, {"Side", 'r'},
                         {"Root", 'r'}, {"Hand", 'w'}, {"Arm", 'm'}, {"Side", 'p'}, {"Root", 's'},
                         {"Tip", 'w'}, {"Hand", 'r'}};
  const char* kNames[] = {"Root", "Arm", "Hand", "Tip", "Side"};
  auto aBuild = [](Scene& s) {
    SceneObject& aRoot = s.CreateObject("Root");
    SceneObject& aArm = s.CreateObject("Arm", &aRoot);
    SceneObject& aHand = s.CreateObject("Hand", &aArm);
    s.CreateObject("Tip", &aHand).GetTransform().SetLocalPosition({0, 0, 0.5f});
    s.CreateObject("Side", &aRoot).GetTransform().SetLocalPosition({-2, 0, 0});
    aArm.GetTransform().SetLocalPosition({1, 0, 0});
    aHand.GetTransform().SetLocalPosition({0, 1, 0});
  };
  // Arm and what hangs below it have one path before the move and another after it, so both are
  // tried and the name picks the object. The result is null for an unknown name, which callers
  // here do not pass.
  auto aFind = [](Scene& s, const char* pName) {
    for (const char* aPath : {"/Root", "/Root/Arm", "/Root/Arm/Hand", "/Root/Arm/Hand/Tip", "/Root/Side",
                              "/Root/Side/Arm", "/Root/Side/Arm/Hand", "/Root/Side/Arm/Hand/Tip"})
      if (SceneObject* o = s.Find(aPath); o && o->Name() == pName) return o;
    return static_cast<SceneObject*>(nullptr);
  };
  auto aApply = [&](Scene& s, const Step& pStep, int pIndex) {
    SceneObject& o = *aFind(s, pStep.mTarget);
    Transform& t = o.GetTransform();
    // Grows with the step, from 0.5 at step 0 to 3.25 at step 11, so a second write of one kind to
    // the same object brings new values. It is never zero, so no scale is zero when a world
    // position is turned into a local one.
    const float f = 0.5f + 0.25f * static_cast<float>(pIndex);
    switch (pStep.mKind) {
      case 'p': t.SetLocalPosition({f, -f, 2 * f}); break;
      case 'r': t.SetLocalEulerAngles({10 * f, 40 * f, 0}); break;
      case 's': t.SetLocalScale({f, 2, f}); break;
      case 'w': t.SetPosition({3, f, -1}); break;
      case 'm': o.SetParent(aFind(s, "Side"), true); break;
    }
  };
  Scene aRead("read");
  aBuild(aRead);
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    SCOPED_TRACE(testing::Message() << "after step " << i << ": " << kSteps[i].mTarget << " " << kSteps[i].mKind);
    aApply(aRead, kSteps[i], static_cast<int>(i));
    Scene aFresh("fresh");
    aBuild(aFresh);
    // Each replayed step gets its own index again, so it writes the same numbers as it did in the
    // first tree.
    for (std::size_t j = 0; j <= i; ++j) aApply(aFresh, kSteps[j], static_cast<int>(j));
    // Besides comparing, this loop reads every object of the first tree, so the next step meets
    // remembered values throughout.
    for (const char* aName : kNames) {
      const Transform& a = aFind(aRead, aName)->GetTransform();
      const Transform& b = aFind(aFresh, aName)->GetTransform();
      SCOPED_TRACE(aName);
      // Bit for bit: remembering must give exactly what the walk gives.
      EXPECT_EQ(Bits(a.Position()), Bits(b.Position()));
      EXPECT_EQ(Bits(a.Rotation()), Bits(b.Rotation()));
      EXPECT_EQ(Bits(a.LossyScale()), Bits(b.LossyScale()));
    }
  }
}

TEST(Transform, VersionRisesWithEveryWriteAboveAndOnlyThen) {
  Scene s("t");
  SceneObject& aRoot = s.CreateObject("Root");
  SceneObject& aArm = s.CreateObject("Arm", &aRoot);
  SceneObject& aHand = s.CreateObject("Hand", &aArm);
  SceneObject& aSide = s.CreateObject("Side", &aRoot);
  const Transform& t = aHand.GetTransform();
  uint64_t aLast = t.Version();
  struct Case {
    SceneObject* mObject;
    // True for Hand itself as well as for the objects above it; Side is a sibling branch and must
    // not count.
    bool mAbove;
  } kCases[] = {{&aRoot, true}, {&aSide, false}, {&aArm, true}, {&aHand, true}, {&aSide, false}, {&aRoot, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mObject->Name());
    c.mObject->GetTransform().SetLocalPosition(c.mObject->GetTransform().LocalPosition() + Vec3{1, 0, 0});
    const uint64_t aNow = t.Version();
    if (c.mAbove) {
      EXPECT_GT(aNow, aLast);
    } else {
      EXPECT_EQ(aNow, aLast);
    }
    EXPECT_EQ(t.Version(), aNow);  // reading again changes nothing
    aLast = aNow;
  }
}

// The two differences, 0.000009 and 0.00002, lie on either side of the limit.
TEST(Transform, PositionsCountEqualWithinTheTolerance) {
  EXPECT_TRUE((Vec3{1, 2, 3} == Vec3{1, 2, 3.000009f}));
  EXPECT_FALSE((Vec3{1, 2, 3} == Vec3{1, 2, 3.00002f}));
}

// One level's arithmetic written out, as every level did it before grouping levels were passed by.
Vec3 LevelToParent(Vec3 p, Vec3 pOffset, Quat pTurn, Vec3 pScale) { return pOffset + pTurn * Vec3::Scale(pScale, p); }
// Undoes LevelToParent in reverse: offset, then turn, then scale. A zero in pScale would give
// infinity or NaN.
Vec3 LevelFromParent(Vec3 p, Vec3 pOffset, Quat pTurn, Vec3 pScale) {
  const Vec3 u = pTurn.Inverse() * (p - pOffset);
  return {u.x / pScale.x, u.y / pScale.y, u.z / pScale.z};
}

// Grouping levels (no offset, turn or scale) are passed by; the world values through them must keep
// every bit the written-out arithmetic gives, also for the points where passing by would not
// (negative zeros, infinities, NaN), and a level that only looks plain (a turn of -0) changes nothing.
TEST(Transform, GroupingLevelsKeepTheBitsOfTheFullArithmetic) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Skipping a level can change bits: -0 plus an offset of +0 is +0, and infinity times a zero is
  // NaN, while a skipped level would hand both on as they were.
  const Vec3 kPoints[] = {{1.5f, 0, -2.25f},  {-0.0f, 3, 0},       {0, -0.0f, -0.0f}, {kInf, 1, 2},
                          {-kInf, 0, 7},      {std::nanf(""), 1, 0}, {1e-39f, -1e30f, 4}};
  Scene s("t");
  SceneObject& aRoot = s.CreateObject("Root");
  SceneObject& aGroup = s.CreateObject("Group", &aRoot);
  SceneObject& aMover = s.CreateObject("Mover", &aGroup);
  // Equal to the identity turn by value but not by bits, while Root above it is left exactly as
  // created.
  aGroup.GetTransform().SetLocalRotation(Quat{-0.0f, 0, -0.0f, 1});
  const Vec3 kOffset{3, 0, -1}, kScale{2, 1, 0.5f};
  aMover.GetTransform().SetLocalPosition(kOffset);
  aMover.GetTransform().SetLocalRotation(Quat::Euler({0, 30, 0}));
  aMover.GetTransform().SetLocalScale(kScale);
  // Both turns are read back, so the written-out arithmetic starts from the very bits the
  // transforms hold.
  const Quat kTurn = aMover.GetTransform().LocalRotation();
  const Quat aGroupTurn = aGroup.GetTransform().LocalRotation();
  for (const Vec3 p : kPoints) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    // Innermost call first: Mover, then Group, then Root. The way down below runs through them in
    // the opposite order.
    const Vec3 aUp = LevelToParent(LevelToParent(LevelToParent(p, kOffset, kTurn, kScale), {}, aGroupTurn, Vec3::One()),
                                   {}, Quat::Identity(), Vec3::One());
    EXPECT_EQ(Bits(aMover.GetTransform().TransformPoint(p)), Bits(aUp));
    const Vec3 aDown = LevelFromParent(LevelFromParent(LevelFromParent(p, {}, Quat::Identity(), Vec3::One()), {}, aGroupTurn, Vec3::One()),
                                       kOffset, kTurn, kScale);
    EXPECT_EQ(Bits(aMover.GetTransform().InverseTransformPoint(p)), Bits(aDown));
    // Stops at Group, because a local position is measured in the parent's space and Mover's own
    // turn and scale play no part.
    const Vec3 aInGroup = LevelFromParent(LevelFromParent(p, {}, Quat::Identity(), Vec3::One()), {}, aGroupTurn, Vec3::One());
    aMover.GetTransform().SetPosition(p);
    EXPECT_EQ(Bits(aMover.GetTransform().LocalPosition()), Bits(aInGroup));
    // The expected values for the next point assume this offset, which SetPosition has just
    // overwritten.
    aMover.GetTransform().SetLocalPosition(kOffset);
  }
}

TEST(SceneObject, FindsChildrenByIndexNameAndPath) {
  Scene s("t");
  SceneObject& aPlayer = s.CreateObject("Player");
  SceneObject& aSensors = s.CreateObject("Sensors", &aPlayer);
  SceneObject& aTrajectory = s.CreateObject("TrajectorySensor", &aSensors);
  EXPECT_EQ(aPlayer.GetChild(0), &aSensors);
  EXPECT_EQ(aPlayer.GetChild(1), nullptr);
  // A path from an object starts at its children and has no leading slash; the scene's path starts
  // with one and names the root.
  EXPECT_EQ(aPlayer.Find("Sensors/TrajectorySensor"), &aTrajectory);
  EXPECT_EQ(aPlayer.Find("Sensors/Missing"), nullptr);
  EXPECT_EQ(s.Find("/Player/Sensors/TrajectorySensor"), &aTrajectory);
  EXPECT_EQ(aTrajectory.Path(), "/Player/Sensors/TrajectorySensor");
  aTrajectory.SetLayer(40);
  // Too high a layer is held at 31, not wrapped round, which would turn 40 into 8.
  EXPECT_EQ(aTrajectory.Layer(), 31);
}

}  // namespace
}  // namespace vx
