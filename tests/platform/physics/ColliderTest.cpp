// Collider bounds, shapes read by the world at run time, and colliders read from a scene file.
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include "platform/io/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace {

using namespace vx;

// Checks colliders from three sides: the world bounds they compute from their transform, the shape
// that ray queries see after a field changes, and the values a scene file gives them. The bounds
// test needs no physics step and works on inactive objects. The query test builds the world once
// and then edits the collider between rays, with no frame in between. The scene file test loads
// JSON text, simulates two seconds and then reads both the fields and the resulting positions.
class Collider : public test::EngineFixture {};

// One pose and its expected bounds. Position, angles and scale are local to the parent, while mMin
// and mMax are in world space and so include the parent's offset of (1, 2, 3).
struct BoundsCase {
  const char* mName;
  Vec3 mPosition;
  Vec3 mEuler;
  Vec3 mScale;
  Vec3 mMin;
  Vec3 mMax;
};

TEST_F(Collider, BoundsFollowPositionRotationAndScale) {
  SceneObject& aParent = GetScene().CreateObject("Parent");
  aParent.GetTransform().SetPosition({1, 2, 3});
  auto aMake = [&](const char* pName) -> SceneObject& {
    SceneObject& o = GetScene().CreateObject(pName, &aParent);
    o.SetActive(false);  // an inactive collider still has bounds
    return o;
  };
  auto& aBox = aMake("Box").AddComponent<BoxCollider>();
  aBox.mSize = {2, 1, 1};
  aBox.mCenter = {0, 0.5f, 0};
  auto& aSphere = aMake("Sphere").AddComponent<SphereCollider>();
  aSphere.mRadius = 0.5f;
  auto& aCapsule = aMake("Capsule").AddComponent<CapsuleCollider>();
  // Direction 0 lays the capsule along x. Its height of 3 includes the round ends, so unrotated it
  // reaches 1.5 to either side of its centre.
  aCapsule.mDirection = 0;
  aCapsule.mRadius = 0.5f;
  aCapsule.mHeight = 3;

  // The first box turns its length of 2 from x to z, giving z from 2 to 4 around the parent's 3.
  // The sphere shows how uneven scale is handled: the largest factor, 3, applies to the radius in
  // all directions, so 0.5 becomes 1.5 and x runs from -0.5 to 2.5.
  const BoundsCase aCases[] = {
      {"Box", {}, {0, 90, 0}, {1, 1, 1}, {0.5f, 2, 2}, {1.5f, 3, 4}},
      {"Box", {1, 0, 0}, {}, {2, 2, 2}, {0, 2, 2}, {4, 4, 4}},
      {"Sphere", {0, 1, 0}, {}, {1, 3, 1}, {-0.5f, 1.5f, 1.5f}, {2.5f, 4.5f, 4.5f}},
      {"Capsule", {}, {}, {1, 1, 1}, {-0.5f, 1.5f, 2.5f}, {2.5f, 2.5f, 3.5f}},
      {"Capsule", {}, {0, 0, 90}, {1, 1, 1}, {0.5f, 0.5f, 2.5f}, {1.5f, 3.5f, 3.5f}},
  };
  for (const BoundsCase& c : aCases) {
    SCOPED_TRACE(std::string(c.mName) + " at " + std::to_string(c.mPosition.x));
    SceneObject& o = *aParent.FindChild(c.mName);
    o.GetTransform().SetLocalPosition(c.mPosition);
    o.GetTransform().SetLocalEulerAngles(c.mEuler);
    o.GetTransform().SetLocalScale(c.mScale);
    // The qualified name is needed because the fixture is itself called Collider.
    const Bounds b = o.GetComponent<vx::Collider>()->Bounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR((&b.mMin.x)[k], (&c.mMin.x)[k], 1e-4f) << k;
      EXPECT_NEAR((&b.mMax.x)[k], (&c.mMax.x)[k], 1e-4f) << k;
    }
  }
  // The box still has the pose of its last case, with its maximum x at 4. A point 0.01 beyond that
  // must be outside.
  const Bounds b = aBox.Bounds();
  EXPECT_TRUE(b.Contains(b.Center()));
  EXPECT_FALSE(b.Contains(b.mMax + Vec3{0.01f, 0, 0}));
}

TEST_F(Collider, ShapeAndTriggerChangesApplyBeforeTheNextQuery) {
  SceneObject& o = GetScene().CreateObject("Post");
  o.GetTransform().SetPosition({5, 0, 0});
  auto& s = o.AddComponent<SphereCollider>();
  s.mRadius = 0.5f;
  Build();
  RaycastHit aHit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10));
  EXPECT_NEAR(aHit.mDistance, 4.5f, 1e-3f);
  // From here on nothing rebuilds the world or runs a frame, so each query has to pick up the
  // change itself. With the centre at x = 5, radius 1 is met at 4, and doubling the scale makes
  // the radius 2, met at 3.
  s.mRadius = 1;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10));
  EXPECT_NEAR(aHit.mDistance, 4, 1e-3f);
  o.GetTransform().SetLocalScale({2, 2, 2});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10));
  EXPECT_NEAR(aHit.mDistance, 3, 1e-3f);
  s.mIsTrigger = true;
  // The last argument leaves triggers out, so the sphere that was hit a moment ago is no longer
  // found.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::kAllLayers, false));
  o.SetLayer(7);
  // The sphere is still a trigger, but these two calls leave the trigger argument at its default,
  // which includes triggers. Only the layer mask decides: all layers but 7 misses, layer 7 alone
  // hits.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, ~Physics::LayerMask(7)));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, aHit, 10, Physics::LayerMask(7)));
}

TEST_F(Collider, CollidersAndBodiesComeFromASceneFile) {
  // Layers 8 and 9 ignore each other, with the floor on 9 and Ghost on 8. Ghost starts above the
  // floor at the same height as Ball, so the layer pair is what makes one fall through and the
  // other land.
  const char* aText = R"({
    "settings": { "ignoreLayers": [[8, 9]] },
    "objects": [
      { "name": "Floor", "layer": 9, "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "mSize": [20, 1, 20], "mFriction": 0.3 } ] },
      { "name": "Ball", "position": [0, 2, 0],
        "components": [ { "type": "SphereCollider", "mRadius": 0.25, "mBounciness": 0.4 },
                        { "type": "RigidBody", "mMass": 2, "mContinuous": true } ] },
      { "name": "Ghost", "layer": 8, "position": [3, 2, 0],
        "components": [ { "type": "SphereCollider", "mRadius": 0.25 }, { "type": "RigidBody" } ] },
      { "name": "Zone", "position": [0, 5, 0],
        "components": [ { "type": "CapsuleCollider", "mIsTrigger": true, "mRadius": 1, "mHeight": 4,
                          "mDirection": 2, "mCenter": [0, 1, 0] },
                        { "type": "CharacterMover", "mRadius": 0.4, "mHeight": 1.8 },
                        { "type": "ConstantForce", "mForce": [1, 0, 0] } ] }
    ] })";
  UseScene(SceneLoader::LoadText(aText, "physics-test.json"));
  // Two seconds are enough for Ball to fall and settle, and for Ghost to drop about 20 units, far
  // past the limit of -5 checked below.
  Seconds(2);
  Scene& s = GetScene();
  auto* aFloor = s.Find("/Floor")->GetComponent<BoxCollider>();
  EXPECT_EQ(aFloor->mSize.x, 20);
  EXPECT_FLOAT_EQ(aFloor->mFriction, 0.3f);
  auto* aBall = s.Find("/Ball")->GetComponent<RigidBody>();
  EXPECT_EQ(aBall->mMass, 2);
  EXPECT_TRUE(aBall->mContinuous);
  EXPECT_FLOAT_EQ(s.Find("/Ball")->GetComponent<SphereCollider>()->mBounciness, 0.4f);
  // A ball of radius 0.25 resting on a floor whose top is at y = 0 has its centre at 0.25.
  EXPECT_NEAR(s.Find("/Ball")->GetTransform().Position().y, 0.25f, 0.02f);  // on the floor
  EXPECT_LT(s.Find("/Ghost")->GetTransform().Position().y, -5);          // layer 8 ignores 9
  auto* aZone = s.Find("/Zone")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(aZone->mIsTrigger);
  EXPECT_EQ(aZone->mDirection, 2);
  EXPECT_EQ(aZone->mCenter.y, 1);
  const Bounds b = aZone->Bounds();
  // Direction 2 lays the capsule along z, so its full height of 4 appears as the depth of the
  // bounds.
  EXPECT_NEAR(b.mMax.z - b.mMin.z, 4, 1e-4f);
  EXPECT_FLOAT_EQ(s.Find("/Zone")->GetComponent<vx::CharacterMover>()->mRadius, 0.4f);
  EXPECT_EQ(s.Find("/Zone")->GetComponent<ConstantForce>()->mForce.x, 1);
}

}  // namespace
