#pragma once
// ClipPlayer: named animation clips played by name ("idle@loop", "run@loop", "cheer"...), each a
// set of procedural tracks that wave the position, rotation or scale of the object or of parts
// below it around their rest pose. Clips are data (scene or template files). Switching clips
// blends over mBlendTime. Flags set by name are kept for controllers and may select a clip.
// The pose is added on top of whatever other code does to the parts (walking, turning to face).
#include <map>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class ClipPlayer : public Component {
 public:
  enum class Property { Position, Rotation, Scale };
  enum class Wave {
    Sine,     ///< smooth back and forth, -1..1
    Bounce,   ///< |sine|: 0..1, two hops per cycle
    Saw,      ///< rises -1..1, then jumps back
    Constant  ///< always 1 (a held pose)
  };
  struct Track {
    std::string mTarget;          ///< path below the player's object ("Model/ArmL"); "" the object itself
    Property mProperty = Property::Position;
    Wave mWave = Wave::Sine;
    Vec3 mAmplitude{0, 0, 0};     ///< units, degrees, or scale fraction
    Vec3 mOffset{0, 0, 0};        ///< added to the wave (a pose held during the clip)
    float mFrequency = 1;         ///< cycles a second
    float mPhase = 0;             ///< fraction of a cycle
    static void DescribeFields(FieldTable<Track>& t) {
      t.Field("mTarget", &Track::mTarget)
          .Field("mProperty", &Track::mProperty)
          .Field("mWave", &Track::mWave)
          .Field("mAmplitude", &Track::mAmplitude)
          .Field("mOffset", &Track::mOffset)
          .Field("mFrequency", &Track::mFrequency)
          .Field("mPhase", &Track::mPhase);
    }
  };
  struct Clip {
    std::string mName;
    bool mLoop = true;            ///< false: plays mDuration seconds, then mNext (or holds still)
    float mDuration = 1;
    float mSpeed = 1;
    std::string mNext;            ///< clip to go on with after a clip that does not loop
    std::string mWhileFlag;       ///< when set: plays by itself while this flag is true
    std::vector<Track> mTracks;
    static void DescribeFields(FieldTable<Clip>& t) {
      t.Field("mName", &Clip::mName)
          .Field("mLoop", &Clip::mLoop)
          .Field("mDuration", &Clip::mDuration)
          .Field("mSpeed", &Clip::mSpeed)
          .Field("mNext", &Clip::mNext)
          .Field("mWhileFlag", &Clip::mWhileFlag)
          .Field("mTracks", &Clip::mTracks);
    }
  };

  void Start() override;
  void Update() override;
  void OnDisable() override;

  /// Plays the named clip; asking again for the clip that is playing changes nothing. An unknown
  /// name is ignored (the current clip goes on) and returns false.
  bool Play(const std::string& pName);
  /// Plays the named clip from its start even if it is playing.
  bool Restart(const std::string& pName);
  void Stop();
  bool HasClip(const std::string& pName) const { return FindClip(pName) != nullptr; }
  /// The clip playing now ("" when none).
  const std::string& CurrentClip() {
    SettleClock();
    return mCurrent;
  }
  bool IsPlaying(const std::string& pName) {
    SettleClock();
    return mCurrent == pName;
  }
  float ClipTime() {
    SettleClock();
    return mTime;
  }

  void SetBool(const std::string& pFlag, bool pValue) {
    SettleClock();  // a flag can pick the clip: the frames before it are run without it
    mFlags[pFlag] = pValue;
  }
  bool GetBool(const std::string& pFlag) const {
    auto it = mFlags.find(pFlag);
    return it != mFlags.end() && it->second;
  }
  void SetFloat(const std::string& pName, float pValue) { mFloats[pName] = pValue; }
  float GetFloat(const std::string& pName) const {
    auto it = mFloats.find(pName);
    return it == mFloats.end() ? 0.0f : it->second;
  }

  /// Moves the animation on by pSeconds and poses the parts (Update calls it with the frame time;
  /// when the engine's poses are unseen, Update only moves the clock of a player whose tracks move
  /// no collider, at or below any of their targets: nothing but the picture reads that pose).
  /// Unseen, the clock's frames are owed and run, one by one as they came, when the clip state is
  /// next read or changed: a crowd that nothing asks about costs nothing. The clips and the
  /// fields are read when the owed frames run.
  void Advance(float pSeconds);

  static void DescribeFields(FieldTable<ClipPlayer>& t) {
    t.Field("mClips", &ClipPlayer::mClips)
        .Field("mDefaultClip", &ClipPlayer::mDefaultClip)
        .Field("mBlendTime", &ClipPlayer::mBlendTime)
        .Field("mSpeed", &ClipPlayer::mSpeed)
        .Field("mTimeOffset", &ClipPlayer::mTimeOffset);
  }

  std::vector<Clip> mClips;
  std::string mDefaultClip;     ///< played at start
  float mBlendTime = 0.15f;     ///< seconds to blend from one clip into the next
  float mSpeed = 1;
  float mTimeOffset = -1;       ///< start phase in seconds; negative: taken from the object id so crowds do not move in step

 private:
  struct Part {
    std::string mPath;
    Ref<SceneObject> mObject;
    // What the player added last frame; taken off again before the new pose goes on, so that
    // moves and turns made by other code (walking, facing) are kept.
    Vec3 mAppliedPosition, mAppliedScale;
    Quat mAppliedRotation;
  };
  struct Pose {
    Vec3 mPosition, mEuler, mScale;
  };
  const Clip* FindClip(const std::string& pName) const;
  /// Runs the clock's owed frames.
  void SettleClock();
  Part* PartFor(const std::string& pPath);
  void Accumulate(const Clip& pClip, float pTime, float pWeight);
  /// The clip, flag and blend part of Advance; returns the clip playing (nullptr for none).
  const Clip* AdvanceClock(float pSeconds);
  /// No collider at or below any track's target: the pose moves nothing that play reads (worked
  /// out once).
  bool PoseOnlyShows();
  static float WaveValue(Wave pWave, float pCycles);
  static void Apply(Part& pPart, Vec3 pPosition, Quat pRotation, Vec3 pScale);

  std::string mCurrent, mPrevious;
  float mTime = 0, mPreviousTime = 0, mBlend = 1;
  std::vector<Part> mParts;
  std::vector<Pose> mPoses;  // one per part, rebuilt each frame
  std::map<std::string, bool> mFlags;
  std::map<std::string, float> mFloats;
  // Clock frames owed while unseen, in order; frames of the same length are counted together.
  // The latest run is kept here, the earlier ones (the frame length changed) in mOwedBefore.
  struct Owed {
    float mSeconds = 0;
    int mFrames = 0;
  };
  Owed mOwed;
  std::vector<Owed> mOwedBefore;
  bool mSettling = false;
  bool mStarted = false;
  int8_t mOnlyShows = -1;  // -1: not worked out yet
};

}  // namespace vx

VX_ENUM_NAMES(vx::ClipPlayer::Property, {"Position", vx::ClipPlayer::Property::Position},
              {"Rotation", vx::ClipPlayer::Property::Rotation}, {"Scale", vx::ClipPlayer::Property::Scale});
VX_ENUM_NAMES(vx::ClipPlayer::Wave, {"Sine", vx::ClipPlayer::Wave::Sine}, {"Bounce", vx::ClipPlayer::Wave::Bounce},
              {"Saw", vx::ClipPlayer::Wave::Saw}, {"Constant", vx::ClipPlayer::Wave::Constant});
