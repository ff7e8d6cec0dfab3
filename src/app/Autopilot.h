#pragma once
// Autopilot: plays the human player the way a person does, through the synthetic input source only:
// it holds the joystick axes and taps the throw surface on the screen. It looks at the scene as a
// person looks at the screen (where the balls, the players and the camera are) and never calls
// game code to act. It walks to free balls on its half, steps aside from a ball coming at it, and
// taps at an opponent to throw; with a ball in hand it taps a power button that shows it is ready
// (its ring lit, no lock, a count above 0). Its skill (0..100) is the chance, in percent, that a throw is aimed
// true and that a dangerous ball is dodged; every draw comes from the engine's seeded random source.
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {
class Camera;
struct BallProfile;
}  // namespace vx

namespace vx::app {

class Autopilot : public Component {
 public:
  /// Skill when none is given.
  static constexpr int kDefaultSkill = 60;
  /// The synthetic fingers that tap the throw surface and the power buttons.
  static constexpr int kFinger = 9;
  static constexpr int kPowerFinger = 8;
  /// Seconds a person takes to notice that a power button is ready again.
  static constexpr float kPowerNoticeDelay = 0.6f;
  /// Seconds a person needs between two taps, and between seeing a ball in hand and throwing it.
  static constexpr float kTapGap = 0.25f;
  static constexpr float kMinAimDelay = 0.35f;
  static constexpr float kMaxAimDelay = 0.9f;
  /// A ball is a threat when it will pass within this many units within kThreatSeconds.
  static constexpr float kThreatRadius = 1.3f;
  static constexpr float kThreatSeconds = 1.4f;
  /// How far off a throw that is not aimed true lands beside its target, units.
  static constexpr float kMinMiss = 1.6f;
  static constexpr float kMaxMiss = 3.2f;

  /// 0..100.
  int mSkill = kDefaultSkill;

  /// From now on every scene with a touch handler (the practice and play scenes) gets an autopilot
  /// when it loads. pSkill is clamped to 0..100.
  static void Install(int pSkill);
  static void Uninstall();
  static bool Installed() { return sInstalled; }
  /// Adds an autopilot to pScene (an object of its own); returns it.
  static Autopilot& AddTo(Scene& pScene, int pSkill);

  // What it is doing, for tests and the curious.
  enum class Activity { Idle, Dodging, Aiming, Fetching, Wandering };
  Activity CurrentActivity() const { return mActivity; }
  int Taps() const { return mTaps; }
  int PowerTaps() const { return mPowerTaps; }
  int Dodges() const { return mDodges; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Seen {
    Vec3 mPosition;
    Vec3 mVelocity;
  };
  /// The stick towards pDirection (flat, world), at most full; zero stops.
  void Steer(Vec3 pDirection, float pAmount = 1);
  void SetStick(float pHorizontal, float pVertical);
  /// Taps a ready power button; false when none is ready.
  bool PressPower();
  bool Dodge(Vec3 pMe, int pTeam);
  bool Aim(Vec3 pMe, int pTeam);
  bool Fetch(Vec3 pMe);
  void Wander(Vec3 pMe);
  /// Taps the screen where the throw surface lies above world (x, z), or along the line from pMe
  /// through it when that point is hidden by the interface or off screen. False: no tap.
  bool TapAt(Vec3 pMe, Vec3 pAim);
  /// Looks once at the court: where the floor the player walks on and the throw surface lie.
  void LookAtTheCourt();
  /// Whether a point of the court (x, z) is on the floor the player walks on, pMargin inside it.
  bool Walkable(float pX, float pZ, float pMargin = 0.3f) const;
  /// The height of the throw surface above (x, z), or false.
  bool SurfaceHeight(float pX, float pZ, float& pHeight) const;
  Vec3 RandomPointOnMyHalf();

  /// The court's movement floors and throw surfaces (world bounds), seen when the match starts.
  std::vector<Bounds> mFloors;
  std::vector<Bounds> mSurfaces;
  Activity mActivity = Activity::Idle;
  float mSide = -1;          ///< sign of z on this player's half
  float mStickH = 0, mStickV = 0;
  double mNextTapTime = 0;
  double mThrowAt = -1;      ///< game time of the planned throw, -1 none
  bool mAimTrue = true;
  float mMissOffset = 0;
  int mTargetId = -1;
  /// Per ball: the throw that was judged already (a ball is judged once per flight).
  std::vector<char> mJudged;
  std::vector<char> mDodging;
  Vec3 mDodgeDirection;
  double mDodgeUntil = 0;
  int mFetchBall = -1;
  float mFetchBest = 0;
  double mFetchCheck = 0;
  std::vector<double> mIgnoreBallUntil;
  Vec3 mWanderTarget;
  double mWanderUntil = 0;
  int mTaps = 0;
  int mPowerTaps = 0;
  double mNextPowerTime = 0;
  int mDodges = 0;
  static inline bool sInstalled = false;
  static inline int sSkill = kDefaultSkill;
};

}  // namespace vx::app
