/*
 * Ties colliders to their scene's physics world: enabling one registers it and disabling removes
 * it. Bounds works from GetShape and the transform alone, so it needs no registration, while
 * AttachedRigidBody prefers the world's record of the owner.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

vx::Bounds Collider::Bounds() const {
  const Shape s = GetShape();
  const Transform& t = GetTransform();
  // A mover stays upright and unscaled; just its centre goes through the object's transform.
  const bool aUpright = dynamic_cast<const CharacterMover*>(this) != nullptr;
  const Quat q = aUpright ? Quat::Identity() : t.Rotation();
  const Vec3 aScale = aUpright ? Vec3::One() : Abs(t.LossyScale());
  const Vec3 aCenter = t.TransformPoint(s.mCenter);
  Vec3 aExtent{};
  switch (s.mKind) {
    case Shape::Kind::Box: {
      const Vec3 h = Vec3::Scale(Abs(s.mHalfExtents), aScale);
      // Sums the absolute reach of the three turned half edges. A box of half extents 1 turned 45
      // degrees about y reaches 0.707 + 0.707 = 1.414 along x.
      aExtent = Abs(q * Vec3{h.x, 0, 0}) + Abs(q * Vec3{0, h.y, 0}) + Abs(q * Vec3{0, 0, h.z});
      break;
    }
    case Shape::Kind::Sphere: {
      const float r = std::fabs(s.mRadius) * std::max({aScale.x, aScale.y, aScale.z});
      aExtent = {r, r, r};
      break;
    }
    case Shape::Kind::Capsule: {
      const int a = std::clamp(s.mAxis, 0, 2);
      const float aScales[3] = {aScale.x, aScale.y, aScale.z};
      const float r = std::fabs(s.mRadius) * std::max(aScales[(a + 1) % 3], aScales[(a + 2) % 3]);
      // Half the core segment without the caps: height 2 and radius 0.5 at scale 1 give 0.5. Zero
      // is the floor, so a capsule shorter than its caps becomes a sphere.
      const float aHalf = std::max(0.0f, std::fabs(s.mHeight) * aScales[a] * 0.5f - r);
      Vec3 aAxis{};
      (a == 0 ? aAxis.x : a == 1 ? aAxis.y : aAxis.z) = aHalf;
      aExtent = Abs(q * aAxis) + Vec3{r, r, r};
      break;
    }
  }
  return {aCenter - aExtent, aCenter + aExtent};
}

RigidBody* Collider::AttachedRigidBody() const {
  if (mState && mState->mPlaced) return mState->mOwner ? mState->mOwner->mBody : nullptr;
  // Not placed yet (or off): the body that would own it.
  if (dynamic_cast<const CharacterMover*>(this)) return nullptr;
  // The nearest object wins, starting with the collider's own; inactive bodies are passed over.
  for (const SceneObject* o = &GetObject(); o; o = o->Parent())
    for (const auto& c : o->Components())
      if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() { GetScene().Extension<PhysicsWorld>().GetImpl().AddCollider(*this); }

void Collider::OnDisable() {
  if (mWorld) mWorld->GetImpl().RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (PhysicsWorld* w = GetScene().FindExtension<PhysicsWorld>()) w->GetImpl().FlushExitsOf(*this);
}

SceneObject& Collision::GetObject() const { return mCollider->GetObject(); }

// A hit without a collider gives nullptr, whereas Collision::GetObject needs mCollider set.
SceneObject* RaycastHit::GetObject() const { return mCollider ? &mCollider->GetObject() : nullptr; }

RigidBody* RaycastHit::GetRigidBody() const { return mCollider ? mCollider->AttachedRigidBody() : nullptr; }

}  // namespace vx
