/*
 * Lays procedural clip poses on the transforms of scene objects. A posed frame runs AdvanceClock
 * to choose the clip and move time and blend, sums the tracks of the current and the fading clip
 * into one pose per part, then lets Apply swap the last pose for the new one. While poses are
 * unseen and only show, Update stores frame lengths instead. SettleClock replays them, so it has
 * to run before the clip, time or blend is read or changed.
 */
#include "platform/render/ClipPlayer.h"

#include <cmath>
#include <limits>

#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(ClipPlayer);

namespace {

/// Frames owed past this many runs of different lengths are run at once, so a clock that nothing
/// reads keeps a bounded list.
constexpr std::size_t kMaxOwedRuns = 64;

}  // namespace

// With duplicate names the first clip wins. The pointer leads into mClips, so it holds only while
// that vector is unchanged.
const ClipPlayer::Clip* ClipPlayer::FindClip(const std::string& pName) const {
  for (const Clip& c : mClips)
    if (c.mName == pName) return &c;
  return nullptr;
}

void ClipPlayer::SettleClock() {
  // AdvanceClock may Play, which settles again: the inner call has nothing to do. Only Update
  // adds owed frames, so the runs hold still while they are run.
  if (mOwed.mFrames == 0 || mSettling) return;
  mSettling = true;
  auto aRun = [this](const Owed& o) {
    for (int i = 0; i < o.mFrames; ++i) AdvanceClock(o.mSeconds);
  };
  // Oldest first: frames of 0.02, 0.02 and 0.05 s are three steps, not one of 0.09, because flags
  // and clip ends are checked once per step.
  for (const Owed& o : mOwedBefore) aRun(o);
  aRun(mOwed);
  mOwedBefore.clear();
  mOwed = {};
  mSettling = false;
}

void ClipPlayer::Start() {
  mStarted = true;
  // Object index 1 gives 7919 % 1000 = 919, so 2.757 s; the result stays below 3 s.
  if (mTimeOffset < 0) mTimeOffset = static_cast<float>((Id().mIndex * 7919u) % 1000u) / 1000.0f * 3.0f;
  if (mCurrent.empty() && !mDefaultClip.empty()) Play(mDefaultClip);
}

void ClipPlayer::OnDisable() {
  // Take the pose off so a hidden player comes back standing straight.
  for (Part& p : mParts) Apply(p, {}, Quat::Identity(), {});
}

void ClipPlayer::Apply(Part& p, Vec3 pPosition, Quat pRotation, Vec3 pScale) {
  SceneObject* o = p.mObject.Get();
  if (!o) return;
  Transform& t = o->GetTransform();
  t.SetLocalPosition(t.LocalPosition() - p.mAppliedPosition + pPosition);
  t.SetLocalRotation(t.LocalRotation() * p.mAppliedRotation.Inverse() * pRotation);
  Vec3 s = t.LocalScale();
  auto aRescale = [](float pNow, float pOld, float pNew) {
    const float aOld = 1.0f + pOld;
    return std::fabs(aOld) > 1e-4f ? pNow / aOld * (1.0f + pNew) : pNow;
  };
  // Scale poses multiply: a part at 2.5 with 0.25 applied has a rest scale of 2.5 / 1.25 = 2, and
  // a new 0.5 makes it 3.
  s = {aRescale(s.x, p.mAppliedScale.x, pScale.x), aRescale(s.y, p.mAppliedScale.y, pScale.y),
       aRescale(s.z, p.mAppliedScale.z, pScale.z)};
  t.SetLocalScale(s);
  p.mAppliedPosition = pPosition;
  p.mAppliedRotation = pRotation;
  p.mAppliedScale = pScale;
}

bool ClipPlayer::Play(const std::string& pName) {
  SettleClock();
  if (pName == mCurrent) return true;
  if (!FindClip(pName)) return false;
  mPrevious = mCurrent;
  mPreviousTime = mTime;
  mCurrent = pName;
  mTime = 0;
  // With no clip to fade from, the new one gets full weight at once.
  mBlend = mPrevious.empty() || mBlendTime <= 0 ? 1.0f : 0.0f;
  return true;
}

bool ClipPlayer::Restart(const std::string& pName) {
  SettleClock();
  if (pName == mCurrent) {
    mTime = 0;
    return true;
  }
  return Play(pName);
}

void ClipPlayer::Stop() {
  SettleClock();
  mPrevious = mCurrent;
  mPreviousTime = mTime;
  mCurrent.clear();
  // With no current clip, restarting the blend fades the old clip out to the rest pose.
  mBlend = 0;
}

// mParts and mPoses grow together, as Accumulate finds a pose by its part's index. A later
// push_back may move the parts, so the returned pointer is for immediate use. A path not found is
// looked up again next time.
ClipPlayer::Part* ClipPlayer::PartFor(const std::string& pPath) {
  for (Part& p : mParts)
    if (p.mPath == pPath) return &p;
  SceneObject* o = pPath.empty() ? &GetObject() : GetObject().Find(pPath);
  if (!o) return nullptr;
  Part p;
  p.mPath = pPath;
  p.mObject = o;
  mParts.push_back(p);
  mPoses.push_back({});
  return &mParts.back();
}

float ClipPlayer::WaveValue(Wave pWave, float c) {
  constexpr float k2Pi = 2.0f * std::numbers::pi_v<float>;
  switch (pWave) {
    case Wave::Sine:
      return std::sin(c * k2Pi);
    case Wave::Bounce:
      // Half the sine's angle gives one hop a cycle: 0 at whole cycles, 1 at 0.5.
      return std::fabs(std::sin(c * k2Pi * 0.5f));
    case Wave::Saw:
      return (c - std::floor(c)) * 2.0f - 1.0f;
    case Wave::Constant:
      return 1.0f;
  }
  return 0;
}

void ClipPlayer::Accumulate(const Clip& pClip, float pTime, float pWeight) {
  for (const Track& t : pClip.mTracks) {
    Part* aPart = PartFor(t.mTarget);
    if (!aPart) continue;
    Pose& aPose = mPoses[static_cast<std::size_t>(aPart - mParts.data())];
    const float w = WaveValue(t.mWave, (pTime + mTimeOffset) * t.mFrequency + t.mPhase);
    const Vec3 v = (t.mOffset + t.mAmplitude * w) * pWeight;
    switch (t.mProperty) {
      case Property::Position: aPose.mPosition += v; break;
      case Property::Rotation: aPose.mEuler += v; break;
      case Property::Scale: aPose.mScale += v; break;
    }
  }
}

void ClipPlayer::Update() {
  if (Engine::Instance().PosesUnseen() && PoseOnlyShows()) {
    const float aSeconds = Time::DeltaTime();
    if (mOwed.mFrames > 0 && mOwed.mSeconds == aSeconds && mOwed.mFrames < std::numeric_limits<int>::max()) {
      ++mOwed.mFrames;
    } else {
      // Settling empties mOwed too, so the next line then has nothing to push.
      if (mOwedBefore.size() == kMaxOwedRuns) SettleClock();
      if (mOwed.mFrames > 0) mOwedBefore.push_back(mOwed);
      mOwed = {aSeconds, 1};
    }
    return;
  }
  Advance(Time::DeltaTime());
}

bool ClipPlayer::PoseOnlyShows() {
  if (mOnlyShows < 0) {
    // Only the tracks' targets move: a collider elsewhere below the player (a player's damage
    // sensor beside its animated model) does not make the pose matter to play.
    mOnlyShows = 1;
    for (const Clip& c : mClips)
      for (const Track& t : c.mTracks) {
        const SceneObject* o = t.mTarget.empty() ? &GetObject() : GetObject().Find(t.mTarget);
        if (o && o->GetComponentInChildren<Collider>(true)) mOnlyShows = 0;
      }
  }
  return mOnlyShows == 1;
}

void ClipPlayer::Advance(float pSeconds) {
  SettleClock();
  const Clip* aCurrent = AdvanceClock(pSeconds);
  // Parts that neither clip moves now get an empty pose, which takes their old one off.
  for (Pose& p : mPoses) p = {};
  // Smoothstep: a blend of 0.25 weighs the new clip 0.156 and the old one 0.844.
  const float aEase = mBlend * mBlend * (3 - 2 * mBlend);
  if (aCurrent) Accumulate(*aCurrent, mTime, aEase);
  if (aEase < 1)
    if (const Clip* aPrevious = FindClip(mPrevious)) Accumulate(*aPrevious, mPreviousTime, 1 - aEase);
  for (std::size_t i = 0; i < mParts.size(); ++i) Apply(mParts[i], mPoses[i].mPosition, Quat::Euler(mPoses[i].mEuler), mPoses[i].mScale);
}

const ClipPlayer::Clip* ClipPlayer::AdvanceClock(float pSeconds) {
  // A clip bound to a flag takes over while its flag is set.
  for (const Clip& c : mClips)
    if (!c.mWhileFlag.empty() && GetBool(c.mWhileFlag) && mCurrent != c.mName) Play(c.mName);
  const float dt = pSeconds * mSpeed;
  const Clip* aCurrent = FindClip(mCurrent);
  if (aCurrent) {
    mTime += dt * aCurrent->mSpeed;
    if (!aCurrent->mLoop && mTime >= aCurrent->mDuration) {
      if (!aCurrent->mNext.empty() && FindClip(aCurrent->mNext)) {
        Play(aCurrent->mNext);
        // Play changed mCurrent, so the pointer is looked up again for the flag check and the
        // caller.
        aCurrent = FindClip(mCurrent);
      } else {
        mTime = aCurrent->mDuration;
      }
    }
    if (!aCurrent->mWhileFlag.empty() && !GetBool(aCurrent->mWhileFlag) && !mDefaultClip.empty())
      if (Play(mDefaultClip)) aCurrent = FindClip(mCurrent);
  }
  mPreviousTime += dt;
  // Blending ignores mSpeed: at 0.15 s, a 0.03 s frame adds 0.2.
  if (mBlend < 1) mBlend = mBlendTime > 0 ? std::min(1.0f, mBlend + pSeconds / mBlendTime) : 1.0f;
  return aCurrent;
}

}  // namespace vx
