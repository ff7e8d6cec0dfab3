#pragma once
// Tween: a change of an object's scale, position, rotation or of any value over a span of game
// time, with a delay, an ease and a completion call. A Tween value is a handle: copying it does
// not copy the tween, and it reads as inactive once the tween has ended or been cancelled.
//
//   Tween::Scale(aLabel, Vec3::One(), 0.5f).SetEase(Ease::OutBounce).SetDelay(1.0f);
//   Tween::Fade(aGroup, &WidgetGroup::GetAlpha, &WidgetGroup::SetAlpha, 0.0f, 1.5f);
//
// Tweens advance once a frame, after routines and delayed calls, by game time (so the time scale
// applies). A tween reads its start value when its delay has passed, so tweens queued one after
// the other on the same property follow on from each other. It holds its object by Ref: when the
// object (or the component it drives) is destroyed the tween ends without its completion call.
// Tweens keep running on inactive objects. Several tweens of one property all run; the one
// started last writes last.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Ease.h"

namespace vx {

class Tween {
 public:
  /// Reads and writes a driven value; false means its target is gone and the tween ends quietly.
  /// Values of one or two components use the first components of the Vec3.
  using Reader = std::function<bool(Vec3&)>;
  using Writer = std::function<bool(const Vec3&)>;

  Tween() = default;

  // --- Starting tweens. pSeconds is game time; 0 or less reaches the target on the next update.

  /// The local scale to pTo.
  static Tween Scale(SceneObject& pObject, Vec3 pTo, float pSeconds);
  /// The local position to pTo.
  static Tween Move(SceneObject& pObject, Vec3 pTo, float pSeconds);
  /// Only the local position's y to pY (x and z stay free for others to change meanwhile).
  static Tween MoveLocalY(SceneObject& pObject, float pY, float pSeconds);
  /// The local Euler angles (degrees) to pDegrees, each angle on its own: from (0, 0, 0) to
  /// (360, 360, 360) is a full turn about every axis, not no change.
  static Tween Rotate(SceneObject& pObject, Vec3 pDegrees, float pSeconds);
  /// Turns the object by pDegrees about pAxis of its own (local) frame, from its rotation when
  /// the tween begins; 720 is two whole turns.
  static Tween RotateAround(SceneObject& pObject, Vec3 pAxis, float pDegrees, float pSeconds);
  /// Drives a float from pFrom to pTo, calling pOnUpdate with each value. With an owner the
  /// tween belongs to it (ends with it, cancelled with it); without one it runs to its end.
  static Tween Value(SceneObject* pOwner, float pFrom, float pTo, float pSeconds, std::function<void(float)> pOnUpdate);
  /// Drives a property the engine does not know through a getter and a setter, owned by pOwner.
  static Tween Float(SceneObject& pOwner, std::function<float()> pGet, std::function<void(float)> pSet, float pTo,
                     float pSeconds);
  static Tween Vector2(SceneObject& pOwner, std::function<Vec2()> pGet, std::function<void(Vec2)> pSet, Vec2 pTo,
                       float pSeconds);
  /// The general form the others are made of: pRead gives the start value, pWrite takes each one.
  static Tween Property(SceneObject* pOwner, Reader pRead, Writer pWrite, Vec3 pTo, float pSeconds);

  /// A component's float property through its member getter and setter (a widget group's
  /// opacity, say). The component is held by Ref: destroying it ends the tween.
  template <class C, class G, class S>
  static Tween Fade(C& pComponent, G pGet, S pSet, float pTo, float pSeconds);
  /// A component's 2D property through its member getter and setter (a layout rectangle's
  /// anchored position, say).
  template <class C, class G, class S>
  static Tween MoveAnchored(C& pComponent, G pGet, S pSet, Vec2 pTo, float pSeconds);

  // --- Finding and stopping tweens.

  /// Cancels every tween of pObject (those that drive it and those it owns); no completion calls.
  static void Cancel(const SceneObject& pObject);
  static bool IsTweening(const SceneObject& pObject);
  /// Cancels every tween (tests; program end).
  static void CancelAll();
  /// Tweens running or waiting for their delay.
  static std::size_t ActiveCount();

  // --- Settings of one tween; chainable, and harmless on an ended tween.

  /// Waits pSeconds of game time before beginning (and before reading the start value).
  Tween& SetDelay(float pSeconds);
  Tween& SetEase(Ease pEase);
  /// Called once, after the target value is set, when the tween runs to its end. Not called
  /// when the tween is cancelled or its object is destroyed.
  Tween& OnComplete(std::function<void()> pCallback);
  /// Stops this tween where it is; no completion call.
  void Cancel();
  /// Running or waiting for its delay.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

 private:
  friend class TweenSystem;
  Tween(uint32_t pSlot, uint32_t pGeneration) : mSlot(pSlot), mGeneration(pGeneration) {}
  uint32_t mSlot = 0;
  uint32_t mGeneration = 0;  // 0: no tween
};

template <class C, class G, class S>
Tween Tween::Fade(C& pComponent, G pGet, S pSet, float pTo, float pSeconds) {
  Ref<C> aTarget(pComponent);
  return Property(
      &pComponent.GetObject(),
      [aTarget, pGet](Vec3& v) {
        C* c = aTarget.Get();
        if (!c) return false;
        v.x = static_cast<float>(std::invoke(pGet, *c));
        return true;
      },
      [aTarget, pSet](const Vec3& v) {
        C* c = aTarget.Get();
        if (!c) return false;
        std::invoke(pSet, *c, v.x);
        return true;
      },
      {pTo, 0, 0}, pSeconds);
}

template <class C, class G, class S>
Tween Tween::MoveAnchored(C& pComponent, G pGet, S pSet, Vec2 pTo, float pSeconds) {
  Ref<C> aTarget(pComponent);
  return Property(
      &pComponent.GetObject(),
      [aTarget, pGet](Vec3& v) {
        C* c = aTarget.Get();
        if (!c) return false;
        const Vec2 p = std::invoke(pGet, *c);
        v = {p.x, p.y, 0};
        return true;
      },
      [aTarget, pSet](const Vec3& v) {
        C* c = aTarget.Get();
        if (!c) return false;
        std::invoke(pSet, *c, Vec2{v.x, v.y});
        return true;
      },
      {pTo.x, pTo.y, 0}, pSeconds);
}

}  // namespace vx
