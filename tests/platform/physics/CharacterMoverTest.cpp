// The character mover: exact moves in free space, sliding along walls, pushing out of overlaps,
// and what it treats as an obstacle.
#include "platform/physics/CharacterMover.h"

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace {

using namespace vx;

// Drives a capsule-shaped character mover through small box scenes and compares where it ends up
// with positions worked out from the box faces and the capsule's radius. The fixture's helpers
// place the objects, then Build or a frame readies the world before the first Move. Move changes
// the transform at once, so positions are read straight after it, whereas the trigger count is
// read after a further frame.
class TriggerCount : public Component {
 public:
  void OnTriggerEnter(Collider&) override { ++mEnter; }
  int mEnter = 0;
};

// The fixture has the same name as the class under test and hides it inside the tests, which is
// why the mover is written as vx::CharacterMover throughout.
class CharacterMover : public test::EngineFixture {
 protected:
  SceneObject& Box(const std::string& pName, Vec3 pPosition, Vec3 pSize, bool pTrigger = false) {
    SceneObject& o = GetScene().CreateObject(pName);
    o.GetTransform().SetPosition(pPosition);
    auto& b = o.AddComponent<BoxCollider>();
    b.mSize = pSize;
    b.mIsTrigger = pTrigger;
    return o;
  }
  /// A mover of radius 0.5 and height 2 whose object stands at pPosition (feet at its y).
  vx::CharacterMover& Mover(const std::string& pName, Vec3 pPosition) {
    SceneObject& o = GetScene().CreateObject(pName);
    o.GetTransform().SetPosition(pPosition);
    auto& m = o.AddComponent<vx::CharacterMover>();
    // The capsule is centred on its object's position by default terms of mCenter, so raising the
    // centre by half the height of 2 puts the feet at the object's y.
    m.mCenter = {0, 1, 0};
    return m;
  }
  // The box is 1 high and centred at -0.5, which puts its top face at y = 0, where the movers'
  // feet are.
  void Floor() { Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
};

TEST_F(CharacterMover, MovesExactlyByTheDisplacementInFreeSpaceOnAFloor) {
  Floor();
  auto& m = Mover("Player", {0, 0, 0});
  Build();
  // Standing on the floor does not count as a hit for a level move: no flag is returned and the
  // full displacement is kept.
  EXPECT_EQ(m.Move({-0.2f, 0, 0}), vx::CharacterMover::kNone);
  EXPECT_FLOAT_EQ(m.GetTransform().Position().x, -0.2f);
  EXPECT_FLOAT_EQ(m.GetTransform().Position().y, 0);
  m.Move({0.1f, 0, 0.3f});
  EXPECT_NEAR(m.GetTransform().Position().x, -0.1f, 1e-6f);
  EXPECT_NEAR(m.GetTransform().Position().z, 0.3f, 1e-6f);
}

TEST_F(CharacterMover, SlidesAlongAWallInsteadOfPassingIt) {
  Floor();
  Box("Wall", {2, 1, 0}, {0.2f, 4, 20});
  auto& m = Mover("Player", {0, 0, 0});
  Build();
  const uint32_t aFlags = m.Move({3, 0, 1});
  EXPECT_TRUE(aFlags & vx::CharacterMover::kSides);
  const Vec3 p = m.GetTransform().Position();
  // The wall is 0.2 thick around x = 2, so its near face is at 1.9 and a capsule of radius 0.5 can
  // get its centre to 1.4. The next check allows a gap of at most 0.05 before the wall.
  EXPECT_LE(p.x, 1.9f - 0.5f);
  EXPECT_GT(p.x, 1.9f - 0.5f - 0.05f);
  EXPECT_NEAR(p.z, 1, 0.02f);  // the part along the wall is kept
  EXPECT_NEAR(p.y, 0, 1e-4f);
  // Pressing on keeps it there.
  for (int i = 0; i < 10; ++i) m.Move({0.5f, 0, 0});
  EXPECT_LE(m.GetTransform().Position().x, 1.4f);
}

TEST_F(CharacterMover, StopsInACornerAndIsPushedOutOfAnOverlap) {
  Box("WallX", {2, 1, 0}, {0.2f, 4, 20});
  Box("WallZ", {0, 1, 2}, {20, 4, 0.2f});
  auto& m = Mover("Player", {0, 0, 0});
  Build();
  m.Move({5, 0, 5});
  EXPECT_LE(m.GetTransform().Position().x, 1.4f);
  EXPECT_LE(m.GetTransform().Position().z, 1.4f);

  m.GetTransform().SetPosition({1.7f, 0, -3});  // 0.3 into the wall
  // An empty displacement still resolves overlaps, so the mover goes back to x = 1.4. At z = -3 it
  // is well away from WallZ, and only WallX acts on it.
  m.Move({});
  EXPECT_NEAR(m.GetTransform().Position().x, 1.4f, 0.01f);
}

TEST_F(CharacterMover, SwitchedOffMoverIsNoObstacle) {
  auto& aSeated = Mover("Seated", {0, 0, 0});
  auto& aWalker = Mover("Walker", {-3, 0, 0});
  Build();
  aWalker.Move({6, 0, 0});
  // Two radii of 0.5 keep the centres 1 apart, so the walker stops at -1 with the seated mover at
  // 0.
  EXPECT_NEAR(aWalker.GetTransform().Position().x, -1, 0.05f);  // capsules touch

  aSeated.SetEnabled(false);
  const float aBefore = aWalker.GetTransform().Position().x;
  aWalker.Move({4, 0, 0});
  EXPECT_NEAR(aWalker.GetTransform().Position().x, aBefore + 4, 1e-4f);
  // Switched off, it still moves, without collisions.
  aSeated.Move({3, 0, 0});
  // The walker now stands near x = 3 as well, so arriving there exactly shows that the
  // switched-off mover ignores it.
  EXPECT_NEAR(aSeated.GetTransform().Position().x, 3, 1e-6f);
}

TEST_F(CharacterMover, IgnoresItsOwnChildrenTriggersAndBallsButMeetsTriggers) {
  auto& m = Mover("Player", {0, 0, 0});
  SceneObject& aSensor = GetScene().CreateObject("DamageSensor", &m.GetObject());
  aSensor.GetTransform().SetLocalPosition({0.8f, 1, 0});
  // The sensor is solid and covers x from 0.4 to 1.2, overlapping the capsule and reaching ahead
  // of it. If the mover did not skip its own children, this one would block the move.
  aSensor.AddComponent<SphereCollider>().mRadius = 0.4f;
  auto& aCount = m.GetObject().AddComponent<TriggerCount>();
  Box("Zone", {3, 1, 0}, {1, 2, 2}, true);
  SceneObject& aBall = GetScene().CreateObject("Ball");
  aBall.GetTransform().SetPosition({5, 1, 0});
  aBall.AddComponent<SphereCollider>().mRadius = 0.25f;
  aBall.AddComponent<RigidBody>().mUseGravity = false;
  Frames(1, 0.02f);

  m.Move({4, 0, 0});
  EXPECT_NEAR(m.GetTransform().Position().x, 4, 1e-4f);  // through the zone and the free ball
  EXPECT_NEAR(aSensor.GetTransform().Position().x, 4.8f, 1e-4f);
  m.Move({-1, 0, 0});
  // After both moves the mover stands at x = 3, in the middle of a zone reaching from 2.5 to 3.5.
  // The frame lets the trigger report arrive, and the count must be exactly one.
  Frames(1, 0.02f);
  EXPECT_EQ(aCount.mEnter, 1);
}

}  // namespace
