/*
 * Keeps tweens in reusable slots and moves them forward once a frame. Add fills a slot in mEntries
 * and appends its number and generation to mLive, which sets the order of updates. Advance walks
 * that list, taking each entry from Waiting through Begin to Running, then through Apply until its
 * time is up and Release frees it. Release raises the slot's generation, so old handles and old
 * mLive items stop matching, and later passes skip them.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace vx {
namespace {
// The same slack the routine scheduler allows, so that a tween of 0.5 s and a routine waiting
// 0.5 s from the same moment end in the same frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

TweenSystem& TweenSystem::Instance() {
  static TweenSystem aInstance;
  return aInstance;
}

// Safe to call from a callback inside Advance: the new tween lands behind the count taken there
// and is first advanced on the next update.
Tween TweenSystem::Add(Plan pPlan) {
  Engine::Instance().AddSystem(*this);  // no-op when hooked in already
  uint32_t aSlot;
  if (!mFreeSlots.empty()) {
    aSlot = mFreeSlots.back();
    mFreeSlots.pop_back();
  } else {
    aSlot = static_cast<uint32_t>(mEntries.size());
    mEntries.emplace_back();
  }
  Entry& e = mEntries[aSlot];
  e.mState = State::Waiting;
  e.mKind = pPlan.mKind;
  e.mEase = Ease::Linear;
  e.mHasObject = pPlan.mObject != nullptr;
  e.mObject = Ref<SceneObject>(pPlan.mObject);
  // Both times start equal, meaning no delay; SetDelay later moves only mBeginTime.
  e.mStartTime = e.mBeginTime = Time::GameTime();
  // A negative length becomes 0, which Advance treats as finished on the first update after the
  // delay.
  e.mDuration = std::max(0.0f, pPlan.mSeconds);
  e.mFrom = {};
  e.mTo = pPlan.mTo;
  e.mAxis = pPlan.mAxis;
  e.mDegrees = pPlan.mDegrees;
  e.mRead = std::move(pPlan.mRead);
  e.mWrite = std::move(pPlan.mWrite);
  e.mOnComplete = nullptr;
  mLive.push_back({aSlot, e.mGeneration});
  ++mLiveCount;
  return Tween(aSlot, e.mGeneration);
}

// Gives null for a default handle (generation 0), an unknown slot, or a slot released since the
// handle was made, even if another tween now uses it.
TweenSystem::Entry* TweenSystem::Find(Tween pTween) {
  if (pTween.mGeneration == 0 || pTween.mSlot >= mEntries.size()) return nullptr;
  Entry& e = mEntries[pTween.mSlot];
  return e.mGeneration == pTween.mGeneration && e.mState != State::Free ? &e : nullptr;
}

const TweenSystem::Entry* TweenSystem::Find(Tween pTween) const {
  return const_cast<TweenSystem*>(this)->Find(pTween);
}

void TweenSystem::Release(uint32_t pSlot) {
  Entry& e = mEntries[pSlot];
  e.mState = State::Free;
  // Generation 0 marks an empty handle, so the counter skips it when it wraps.
  if (++e.mGeneration == 0) e.mGeneration = 1;
  --mLiveCount;
  if (mUpdating)
    mReleasedDuringUpdate.push_back(pSlot);
  else
    Recycle(pSlot);
}

void TweenSystem::Recycle(uint32_t pSlot) {
  Entry& e = mEntries[pSlot];
  e.mRead = nullptr;
  e.mWrite = nullptr;
  e.mOnComplete = nullptr;
  e.mObject = {};
  mFreeSlots.push_back(pSlot);
}

// Every kind but Property needs a non-null pObject. Advance calls this once per tween, when the
// delay ends, so the start value reflects what earlier tweens have done by then.
bool TweenSystem::Begin(Entry& e, SceneObject* pObject) {
  switch (e.mKind) {
    case Kind::Scale: e.mFrom = pObject->GetTransform().LocalScale(); return true;
    case Kind::Move:
    case Kind::MoveLocalY: e.mFrom = pObject->GetTransform().LocalPosition(); return true;
    case Kind::Rotate: e.mFrom = pObject->GetTransform().LocalEulerAngles(); return true;
    case Kind::RotateAround: e.mFromRotation = pObject->GetTransform().LocalRotation(); return true;
    case Kind::Property: return e.mRead && e.mRead(e.mFrom);
  }
  return false;
}

bool TweenSystem::Apply(Entry& e, SceneObject* pObject, float pE) {
  // The last step writes the target itself: a + (b - a) * 1 need not round to b.
  const Vec3 aValue = pE == 1.0f ? e.mTo : Vec3::Lerp(e.mFrom, e.mTo, pE);
  switch (e.mKind) {
    case Kind::Scale: pObject->GetTransform().SetLocalScale(aValue); return true;
    case Kind::Move: pObject->GetTransform().SetLocalPosition(aValue); return true;
    case Kind::MoveLocalY: {
      Transform& t = pObject->GetTransform();
      // The position is read afresh at each step, so changes others make to x and z survive.
      Vec3 p = t.LocalPosition();
      p.y = aValue.y;
      t.SetLocalPosition(p);
      return true;
    }
    case Kind::Rotate: pObject->GetTransform().SetLocalEulerAngles(aValue); return true;
    case Kind::RotateAround:
      // The turn is computed from the start rotation each time, so rounding does not build up;
      // multiplying on the right makes the axis local. With 720 degrees, fraction 0.25 gives a
      // turn of 180.
      pObject->GetTransform().SetLocalRotation(e.mFromRotation * Quat::AngleAxis(e.mDegrees * pE, e.mAxis));
      return true;
    case Kind::Property: return e.mWrite && e.mWrite(aValue);
  }
  return false;
}

void TweenSystem::Advance(double pNow) {
  mUpdating = true;
  const std::size_t aCount = mLive.size();  // tweens started by callbacks wait for the next frame
  for (std::size_t i = 0; i < aCount; ++i) {
    // Copied, not referenced: a callback that adds a tween can make mLive reallocate.
    const Live l = mLive[i];
    Entry& e = mEntries[l.mSlot];
    if (e.mGeneration != l.mGeneration || e.mState == State::Free) continue;
    SceneObject* aObject = nullptr;
    if (e.mHasObject && !(aObject = e.mObject.Get())) {
      Release(l.mSlot);
      continue;
    }
    if (pNow + kTimeSlack < e.mBeginTime) continue;
    // A callback (a property's reader or writer) may cancel its own tween: check after each.
    if (e.mState == State::Waiting) {
      const bool aBegun = Begin(e, aObject);
      // A changed generation means the reader cancelled this tween, so it is released already;
      // releasing it again would lower mLiveCount twice.
      if (e.mGeneration != l.mGeneration) continue;
      if (!aBegun) {
        Release(l.mSlot);
        continue;
      }
      e.mState = State::Running;
    }
    // With a begin at 11.0 and a duration of 0.5, time 11.25 gives aT 0.5 and 11.5 is done. A zero
    // duration is done as soon as it begins, so the division below never sees 0.
    const bool aDone = pNow + kTimeSlack >= e.mBeginTime + e.mDuration;
    const float aT = aDone ? 1.0f : static_cast<float>((pNow - e.mBeginTime) / e.mDuration);
    const bool aWritten = Apply(e, aObject, Evaluate(e.mEase, aT));
    if (e.mGeneration != l.mGeneration) continue;
    if (!aWritten) {
      Release(l.mSlot);
      continue;
    }
    if (aDone) {
      // The callback is moved out and the tween released first, so inside the callback the tween
      // already reads as inactive, and the callback can start a follow-up.
      std::function<void()> aCallback = std::move(e.mOnComplete);
      Release(l.mSlot);
      if (aCallback) aCallback();
    }
  }

  // Closes the gaps left by ended tweens while keeping start order; tweens added during the loop
  // above are kept too.
  std::size_t w = 0;
  for (const Live& l : mLive) {
    const Entry& e = mEntries[l.mSlot];
    if (e.mGeneration == l.mGeneration && e.mState != State::Free) mLive[w++] = l;
  }
  mLive.resize(w);
  mUpdating = false;
  // Only now do released slots become free: reusing one earlier could overwrite a reader or writer
  // that was still running.
  for (uint32_t aSlot : mReleasedDuringUpdate) Recycle(aSlot);
  mReleasedDuringUpdate.clear();
}

void TweenSystem::Cancel(Tween pTween) {
  if (Find(pTween)) Release(pTween.mSlot);
}

// Release leaves mLive as it is, so the loop can go on; the dead items stay until the next Advance
// drops them.
void TweenSystem::Cancel(const SceneObject& pObject) {
  const HandleId aId = pObject.Id();
  for (const Live& l : mLive) {
    Entry& e = mEntries[l.mSlot];
    if (e.mGeneration == l.mGeneration && e.mState != State::Free && e.mHasObject && e.mObject.Id() == aId)
      Release(l.mSlot);
  }
}

void TweenSystem::CancelAll() {
  for (const Live& l : mLive) {
    const Entry& e = mEntries[l.mSlot];
    if (e.mGeneration == l.mGeneration && e.mState != State::Free) Release(l.mSlot);
  }
}

bool TweenSystem::IsActive(Tween pTween) const { return Find(pTween) != nullptr; }

bool TweenSystem::IsTweening(const SceneObject& pObject) const {
  const HandleId aId = pObject.Id();
  return std::any_of(mLive.begin(), mLive.end(), [&](const Live& l) {
    const Entry& e = mEntries[l.mSlot];
    return e.mGeneration == l.mGeneration && e.mState != State::Free && e.mHasObject && e.mObject.Id() == aId;
  });
}

// The delay counts from when the tween was added, so a second call replaces the first: 1 and then
// 2 begins it 2 s after the start.
void TweenSystem::SetDelay(Tween pTween, float pSeconds) {
  // Only before the tween has begun: a running tween keeps its timing.
  if (Entry* e = Find(pTween); e && e->mState == State::Waiting)
    e->mBeginTime = e->mStartTime + std::max(0.0f, pSeconds);
}

void TweenSystem::SetEase(Tween pTween, Ease pEase) {
  if (Entry* e = Find(pTween)) e->mEase = pEase;
}

void TweenSystem::SetOnComplete(Tween pTween, std::function<void()> pCallback) {
  if (Entry* e = Find(pTween)) e->mOnComplete = std::move(pCallback);
}

}  // namespace vx
