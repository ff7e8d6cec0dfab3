#pragma once
// ParticleEffect: bursts, trails and fireworks drawn as camera-facing sprites. Particles live in
// world space and are simulated on the CPU every frame (also without a window, so counts can be
// tested); a run that draws nothing (Engine::PosesUnseen) keeps the play clock but makes none.
// Its random numbers are its own: effects never disturb the game's seeded random source.
#include <cstdint>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"

namespace vx {

class ParticleEffect : public Component {
 public:
  enum class Shape {
    Burst,     ///< mBurstCount particles at once, flying out within mSpread of mDirection
    Trail,     ///< mRate particles a second from wherever the object is
    Fireworks  ///< rockets that rise and burst into sparks of the palette's colours
  };
  struct Particle {
    Vec3 mPosition, mVelocity;
    float mAge = 0, mLife = 1, mSize = 0.2f;
    Color mColor;
    float mFuse = -1;  ///< rockets: seconds until they burst; sparks: -1
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Starts emitting (a burst emits at once); pWithChildren plays the effects below it too.
  void Play(bool pWithChildren = true);
  /// Stops emitting; live particles fade out as they would.
  void Stop(bool pWithChildren = true);
  /// Removes every live particle (and stops nothing).
  void Clear(bool pWithChildren = true);
  /// Emitting, or particles still alive.
  bool IsPlaying() const { return mEmitting || !mParticles.empty(); }
  bool IsEmitting() const { return mEmitting; }
  std::size_t ParticleCount() const { return mParticles.size(); }
  const std::vector<Particle>& Particles() const { return mParticles; }
  /// Advances the simulation by pSeconds (Update calls it with the frame time).
  void Simulate(float pSeconds);
  static const std::vector<ParticleEffect*>& All();

  static void DescribeFields(FieldTable<ParticleEffect>& t) {
    t.Field("mShape", &ParticleEffect::mShape)
        .Field("mPlayOnAwake", &ParticleEffect::mPlayOnAwake)
        .Field("mLoop", &ParticleEffect::mLoop)
        .Field("mDuration", &ParticleEffect::mDuration)
        .Field("mBurstCount", &ParticleEffect::mBurstCount)
        .Field("mRate", &ParticleEffect::mRate)
        .Field("mLifetime", &ParticleEffect::mLifetime)
        .Field("mSpeed", &ParticleEffect::mSpeed)
        .Field("mSpeedJitter", &ParticleEffect::mSpeedJitter)
        .Field("mSize", &ParticleEffect::mSize)
        .Field("mEndSize", &ParticleEffect::mEndSize)
        .Field("mColor", &ParticleEffect::mColor)
        .Field("mEndColor", &ParticleEffect::mEndColor)
        .Field("mPalette", &ParticleEffect::mPalette)
        .Field("mGravity", &ParticleEffect::mGravity)
        .Field("mDrag", &ParticleEffect::mDrag)
        .Field("mDirection", &ParticleEffect::mDirection)
        .Field("mSpread", &ParticleEffect::mSpread)
        .Field("mRadius", &ParticleEffect::mRadius)
        .Field("mAdditive", &ParticleEffect::mAdditive)
        .Field("mTexture", &ParticleEffect::mTexture)
        .Field("mMaxParticles", &ParticleEffect::mMaxParticles)
        .Field("mRockets", &ParticleEffect::mRockets)
        .Field("mSeed", &ParticleEffect::mSeed);
  }

  Shape mShape = Shape::Burst;
  bool mPlayOnAwake = false;
  bool mLoop = false;           ///< bursts repeat every mDuration; trails never stop by themselves
  float mDuration = 1.0f;       ///< seconds a play lasts (trails and fireworks emit for it unless looping)
  int mBurstCount = 30;
  float mRate = 40;             ///< particles a second (trails)
  float mLifetime = 0.8f;       ///< seconds, each particle varies by up to a quarter
  float mSpeed = 4;             ///< world units a second
  float mSpeedJitter = 0.5f;    ///< fraction of the speed each particle varies by
  float mSize = 0.25f;          ///< world units, at birth
  float mEndSize = 0.05f;       ///< at death
  Color mColor{1, 0.85f, 0.3f, 1};
  Color mEndColor{1, 0.3f, 0.1f, 0};
  std::vector<Color> mPalette;  ///< when set, each particle (or firework burst) takes one of these
  float mGravity = -6;          ///< world units a second squared along y
  float mDrag = 1.5f;           ///< fraction of the velocity lost a second
  Vec3 mDirection{0, 1, 0};     ///< local direction of emission
  float mSpread = 180;          ///< degrees off mDirection a particle may leave at (180: every way)
  float mRadius = 0;            ///< particles start within this distance of the object
  bool mAdditive = true;        ///< glowing (added) rather than blended sprites
  TexturePtr mTexture;          ///< none: a soft disc
  int mMaxParticles = 400;
  int mRockets = 5;             ///< fireworks: rockets per play
  int mSeed = 0;                ///< 0: seeded from the object's id

 private:
  void EmitOne(Vec3 pOrigin, Vec3 pDirection, float pSpread, float pSpeed, Color pColor, float pLife, float pSize);
  void BurstAt(Vec3 pOrigin, Color pColor, int pCount);
  Color PickColor();
  float Random01();
  static bool Shown();
  template <class F>
  void ForSelfAndChildren(bool pWithChildren, F pAction);

  std::vector<Particle> mParticles;
  bool mEmitting = false;
  float mPlayTime = 0;
  float mEmitCarry = 0;
  int mRocketsLeft = 0;
  float mNextRocket = 0;
  uint32_t mRandomState = 0;
};

}  // namespace vx

VX_ENUM_NAMES(vx::ParticleEffect::Shape, {"Burst", vx::ParticleEffect::Shape::Burst},
              {"Trail", vx::ParticleEffect::Shape::Trail}, {"Fireworks", vx::ParticleEffect::Shape::Fireworks});
