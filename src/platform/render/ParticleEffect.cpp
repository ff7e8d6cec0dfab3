/*
 * Emits and advances short-lived particles for one component, as bursts, steady trails or rockets
 * that burst into sparks. Play arms the emission state and may emit a first burst at once;
 * Simulate then runs the play clock, adds particles for the current shape, moves the living ones
 * and erases the expired. New particles come from EmitOne, except rockets, which Simulate builds
 * itself. Random choices draw on one per-effect state seeded in Awake, so the order of the draws
 * decides what a given seed produces.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(ParticleEffect);

const std::vector<ParticleEffect*>& ParticleEffect::All() { return LiveList<ParticleEffect>::All(); }

// Seeds before playing, because a burst draws random numbers inside Play. A state of 0 is replaced
// by 1, since xorshift maps 0 to 0 and would repeat it forever. Play(false) starts this effect
// alone.
void ParticleEffect::Awake() {
  mRandomState = mSeed != 0 ? static_cast<uint32_t>(mSeed) : (Id().mIndex * 2654435761u) ^ 0x9E3779B9u;
  if (mRandomState == 0) mRandomState = 1;
  if (mPlayOnAwake) Play(false);
}

void ParticleEffect::OnEnable() { LiveList<ParticleEffect>::Add(this); }
void ParticleEffect::OnDisable() { LiveList<ParticleEffect>::Remove(this); }

// Uses the low 24 bits, which a float holds exactly. Both 0 and 1 can come out, so callers that
// index with the result must clamp it.
float ParticleEffect::Random01() {
  // xorshift32: cheap and local to this effect.
  uint32_t x = mRandomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  mRandomState = x;
  return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

Color ParticleEffect::PickColor() {
  if (mPalette.empty()) return mColor;
  // A draw of exactly 1 would give an index equal to the size; min brings it back to the last
  // entry.
  const std::size_t i = std::min(mPalette.size() - 1, static_cast<std::size_t>(Random01() * mPalette.size()));
  return mPalette[i];
}

template <class F>
void ParticleEffect::ForSelfAndChildren(bool pWithChildren, F pAction) {
  if (!pWithChildren) {
    pAction(*this);
    return;
  }
  for (ParticleEffect* e : GetObject().GetComponentsInChildren<ParticleEffect>(true)) pAction(*e);
}

// Restarts the clock and the counters but keeps particles still alive from an earlier play.
void ParticleEffect::Play(bool pWithChildren) {
  ForSelfAndChildren(pWithChildren, [](ParticleEffect& e) {
    e.mEmitting = true;
    e.mPlayTime = 0;
    e.mEmitCarry = 0;
    if (e.mShape == Shape::Burst && Shown()) e.BurstAt(e.GetTransform().Position(), e.mColor, e.mBurstCount);
    if (e.mShape == Shape::Fireworks) {
      e.mRocketsLeft = e.mRockets;
      e.mNextRocket = 0;
    }
  });
}

// Rockets already in the air keep their fuse and still burst, since Simulate goes on moving
// particles after emission ends.
void ParticleEffect::Stop(bool pWithChildren) {
  ForSelfAndChildren(pWithChildren, [](ParticleEffect& e) {
    e.mEmitting = false;
    e.mRocketsLeft = 0;
  });
}

void ParticleEffect::Clear(bool pWithChildren) {
  ForSelfAndChildren(pWithChildren, [](ParticleEffect& e) { e.mParticles.clear(); });
}

void ParticleEffect::EmitOne(Vec3 pOrigin, Vec3 pDirection, float pSpread, float pSpeed, Color pColor, float pLife,
                             float pSize) {
  // At the limit the particle is dropped without any random draw.
  if (static_cast<int>(mParticles.size()) >= mMaxParticles) return;
  // A direction within pSpread degrees of pDirection, spread evenly over the cap.
  const float aCosMax = std::cos(std::clamp(pSpread, 0.0f, 180.0f) * kDegToRad);
  // Drawing the cosine evenly, not the angle, gives equal areas of the cap equal chances. A spread
  // of 180 makes aCosMax -1, so the cosine covers -1 to 1, the whole sphere.
  const float aCos = 1.0f - Random01() * (1.0f - aCosMax);
  const float aSin = std::sqrt(std::max(0.0f, 1.0f - aCos * aCos));
  const float aPhi = Random01() * 2.0f * std::numbers::pi_v<float>;
  const Vec3 d = pDirection.Normalized().SqrLength() > 0 ? pDirection.Normalized() : Vec3::Up();
  // The helper axis switches to Right when d is nearly vertical, as a cross product with a
  // parallel Up would vanish and leave no sideways direction.
  const Vec3 aSide = std::fabs(d.y) < 0.9f ? Vec3::Cross(d, Vec3::Up()).Normalized() : Vec3::Cross(d, Vec3::Right()).Normalized();
  const Vec3 aUp = Vec3::Cross(aSide, d);
  const Vec3 aDir = d * aCos + (aSide * std::cos(aPhi) + aUp * std::sin(aPhi)) * aSin;
  Particle p;
  Vec3 aOffset{};
  if (mRadius > 0) aOffset = Vec3{Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f} * (2.0f * mRadius);
  p.mPosition = pOrigin + aOffset;
  // With speed 4 and jitter 0.5 the result lies between 2 and 6.
  p.mVelocity = aDir * (pSpeed * (1.0f + (Random01() * 2.0f - 1.0f) * mSpeedJitter));
  p.mLife = pLife * (0.75f + 0.5f * Random01());
  p.mSize = pSize;
  p.mColor = pColor;
  mParticles.push_back(p);
}

void ParticleEffect::BurstAt(Vec3 pOrigin, Color pColor, int pCount) {
  const Vec3 aDirection = GetTransform().TransformDirection(mDirection);
  for (int i = 0; i < pCount; ++i) EmitOne(pOrigin, aDirection, mSpread, mSpeed, mPalette.empty() ? pColor : PickColor(), mLifetime, mSize);
}

void ParticleEffect::Update() { Simulate(Time::DeltaTime()); }

bool ParticleEffect::Shown() {
  // A headless run of the game draws nothing, and nothing but drawing reads particles.
  return !Engine::Instance().PosesUnseen();
}

void ParticleEffect::Simulate(float dt) {
  // An effect that neither emits nor has particles left has nothing to advance, and the world
  // place (a walk up the parents) is read only to emit.
  if (dt <= 0 || (!mEmitting && mParticles.empty())) return;
  if (mEmitting) {
    // Unseen, the play clock runs as ever (an effect stops when it would) but nothing is emitted.
    const bool aShown = Shown();
    const Vec3 aOrigin = aShown ? GetTransform().Position() : Vec3{};
    mPlayTime += dt;
    switch (mShape) {
      case Shape::Burst:
        // Play made the first burst, so this only repeats it, at most once a step. Without
        // looping, the effect merely counts as emitting until mDuration has passed.
        if (mLoop && mPlayTime >= mDuration) {
          mPlayTime = 0;
          if (aShown) BurstAt(aOrigin, mColor, mBurstCount);
        } else if (!mLoop && mPlayTime >= mDuration) {
          mEmitting = false;
        }
        break;
      case Shape::Trail: {
        if (aShown) {
          // The carry keeps fractions of a particle between frames: at rate 40 and 60 frames a
          // second each step adds about 0.67, so the first emits none and the second emits one,
          // leaving 0.33.
          mEmitCarry += mRate * dt;
          const Vec3 aDirection = GetTransform().TransformDirection(mDirection);
          while (mEmitCarry >= 1.0f) {
            mEmitCarry -= 1.0f;
            EmitOne(aOrigin, aDirection, mSpread, mSpeed, PickColor(), mLifetime, mSize);
          }
        }
        if (!mLoop && mPlayTime >= mDuration) mEmitting = false;
        break;
      }
      case Shape::Fireworks:
        mNextRocket -= dt;
        while (mRocketsLeft > 0 && mNextRocket <= 0) {
          --mRocketsLeft;
          // Adding the interval instead of setting it keeps the spacing when a frame overshoots,
          // and a long frame can launch several. A duration of 1 with 5 rockets gives one every
          // 0.2 seconds; max avoids dividing by zero.
          mNextRocket += mDuration / std::max(1, mRockets);
          if (aShown && static_cast<int>(mParticles.size()) < mMaxParticles) {
            Particle r;
            r.mPosition = aOrigin + Vec3{(Random01() - 0.5f) * 2.0f * mRadius, 0, (Random01() - 0.5f) * 2.0f * mRadius};
            r.mVelocity = Vec3{(Random01() - 0.5f) * 1.5f, mSpeed * (0.9f + 0.3f * Random01()), (Random01() - 0.5f) * 1.5f};
            // Longer than the longest fuse, 1.2 seconds, so a rocket bursts before its age could
            // remove it.
            r.mLife = 3.0f;
            r.mFuse = 0.7f + 0.5f * Random01();
            r.mSize = mSize * 0.6f;
            r.mColor = PickColor();
            mParticles.push_back(r);
          }
        }
        if (mRocketsLeft == 0) {
          if (mLoop) {
            mRocketsLeft = mRockets;
          } else {
            mEmitting = false;
          }
        }
        break;
    }
  }
  // Clamped at 0 so that a long step stops a particle rather than reversing it: with drag 1.5, a
  // step of one second would otherwise give -0.5.
  const float aDrag = std::max(0.0f, 1.0f - mDrag * dt);
  // The count is taken before the loop, so sparks added by a bursting rocket first move in the
  // next step.
  std::size_t aCount = mParticles.size();
  for (std::size_t i = 0; i < aCount; ++i) {
    Particle& p = mParticles[i];
    p.mAge += dt;
    if (p.mFuse >= 0) {  // a rocket: rises with a short sparkle behind it, then bursts
      p.mFuse -= dt;
      p.mVelocity.y += mGravity * 0.35f * dt;
      p.mPosition += p.mVelocity * dt;
      if (p.mFuse < 0) {
        // Position and colour are copied, and the age set, before EmitOne runs: its push_back may
        // reallocate mParticles and leave p dangling. Nothing may touch p after the sparks are
        // added.
        const Vec3 aAt = p.mPosition;
        const Color aColor = p.mColor;
        p.mAge = p.mLife;  // the rocket is spent
        const Vec3 aSaveDirection = mDirection;
        const float aSaveSpread = mSpread;
        mDirection = Vec3::Up();
        mSpread = 180;
        for (int k = 0; k < mBurstCount; ++k) EmitOne(aAt, Vec3::Up(), 180, mSpeed * 0.55f, aColor, mLifetime, mSize);
        mDirection = aSaveDirection;
        mSpread = aSaveSpread;
      }
      continue;
    }
    p.mVelocity.y += mGravity * dt;
    p.mVelocity *= aDrag;
    p.mPosition += p.mVelocity * dt;
  }
  // Erasing waits until the loop is over, so indices stay valid; spent rockets go here too, and
  // hold their place under mMaxParticles while their sparks are emitted.
  std::erase_if(mParticles, [](const Particle& p) { return p.mAge >= p.mLife; });
}

}  // namespace vx
