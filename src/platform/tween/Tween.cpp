/*
 * Describes each kind of tween as a TweenSystem::Plan and hands it to the one TweenSystem, which
 * stores and drives it; nothing is animated here. Transform kinds carry plain numbers, while other
 * values go through Property as a reader and a writer over a Vec3. The chained setters pass the
 * handle back to the system, which looks it up on each call.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenSystem.h"

namespace vx {
namespace {

// The plan holds the object's bare address only until Add turns it into a Ref, so the object must
// be alive at this call.
Tween AddTransformTween(TweenSystem::Kind pKind, SceneObject& pObject, Vec3 pTo, float pSeconds) {
  TweenSystem::Plan aPlan;
  aPlan.mKind = pKind;
  aPlan.mObject = &pObject;
  aPlan.mTo = pTo;
  aPlan.mSeconds = pSeconds;
  return TweenSystem::Instance().Add(std::move(aPlan));
}

}  // namespace

Tween Tween::Scale(SceneObject& pObject, Vec3 pTo, float pSeconds) {
  return AddTransformTween(TweenSystem::Kind::Scale, pObject, pTo, pSeconds);
}

Tween Tween::Move(SceneObject& pObject, Vec3 pTo, float pSeconds) {
  return AddTransformTween(TweenSystem::Kind::Move, pObject, pTo, pSeconds);
}

Tween Tween::MoveLocalY(SceneObject& pObject, float pY, float pSeconds) {
  // Only y counts: Apply takes x and z from the object's position at that moment, so these zeros
  // never reach it.
  return AddTransformTween(TweenSystem::Kind::MoveLocalY, pObject, {0, pY, 0}, pSeconds);
}

Tween Tween::Rotate(SceneObject& pObject, Vec3 pDegrees, float pSeconds) {
  return AddTransformTween(TweenSystem::Kind::Rotate, pObject, pDegrees, pSeconds);
}

// mTo stays unset because Apply builds the turn from axis and angle; as an end rotation, 720
// degrees would look the same as 0.
Tween Tween::RotateAround(SceneObject& pObject, Vec3 pAxis, float pDegrees, float pSeconds) {
  TweenSystem::Plan aPlan;
  aPlan.mKind = TweenSystem::Kind::RotateAround;
  aPlan.mObject = &pObject;
  aPlan.mAxis = pAxis;
  aPlan.mDegrees = pDegrees;
  aPlan.mSeconds = pSeconds;
  return TweenSystem::Instance().Add(std::move(aPlan));
}

// With a null pOwner, Add marks the entry as having no object, so no object's destruction can end
// it.
Tween Tween::Property(SceneObject* pOwner, Reader pRead, Writer pWrite, Vec3 pTo, float pSeconds) {
  TweenSystem::Plan aPlan;
  aPlan.mKind = TweenSystem::Kind::Property;
  aPlan.mObject = pOwner;
  aPlan.mTo = pTo;
  aPlan.mSeconds = pSeconds;
  aPlan.mRead = std::move(pRead);
  aPlan.mWrite = std::move(pWrite);
  return TweenSystem::Instance().Add(std::move(aPlan));
}

Tween Tween::Value(SceneObject* pOwner, float pFrom, float pTo, float pSeconds, std::function<void(float)> pOnUpdate) {
  return Property(
      pOwner,
      [pFrom](Vec3& v) {
        v = {pFrom, 0, 0};
        return true;
      },
      [aUpdate = std::move(pOnUpdate)](const Vec3& v) {
        if (aUpdate) aUpdate(v.x);
        return true;
      },
      {pTo, 0, 0}, pSeconds);
}

// pGet is called once, when the delay has passed, and pSet on that update and each later one.
// Advance checks the owner before either runs, so both may use pOwner without checking it
// themselves.
Tween Tween::Float(SceneObject& pOwner, std::function<float()> pGet, std::function<void(float)> pSet, float pTo,
                   float pSeconds) {
  return Property(
      &pOwner,
      [aGet = std::move(pGet)](Vec3& v) {
        v = {aGet(), 0, 0};
        return true;
      },
      [aSet = std::move(pSet)](const Vec3& v) {
        aSet(v.x);
        return true;
      },
      {pTo, 0, 0}, pSeconds);
}

// z is 0 at both ends, so the shared Vec3 interpolation serves two components unchanged.
Tween Tween::Vector2(SceneObject& pOwner, std::function<Vec2()> pGet, std::function<void(Vec2)> pSet, Vec2 pTo,
                     float pSeconds) {
  return Property(
      &pOwner,
      [aGet = std::move(pGet)](Vec3& v) {
        const Vec2 p = aGet();
        v = {p.x, p.y, 0};
        return true;
      },
      [aSet = std::move(pSet)](const Vec3& v) {
        aSet({v.x, v.y});
        return true;
      },
      {pTo.x, pTo.y, 0}, pSeconds);
}

void Tween::Cancel(const SceneObject& pObject) { TweenSystem::Instance().Cancel(pObject); }
bool Tween::IsTweening(const SceneObject& pObject) { return TweenSystem::Instance().IsTweening(pObject); }
void Tween::CancelAll() { TweenSystem::Instance().CancelAll(); }
std::size_t Tween::ActiveCount() { return TweenSystem::Instance().ActiveCount(); }

Tween& Tween::SetDelay(float pSeconds) {
  TweenSystem::Instance().SetDelay(*this, pSeconds);
  return *this;
}

Tween& Tween::SetEase(Ease pEase) {
  TweenSystem::Instance().SetEase(*this, pEase);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> pCallback) {
  TweenSystem::Instance().SetOnComplete(*this, std::move(pCallback));
  return *this;
}

void Tween::Cancel() { TweenSystem::Instance().Cancel(*this); }
bool Tween::IsActive() const { return TweenSystem::Instance().IsActive(*this); }

}  // namespace vx
