#pragma once
// TweenSystem: the engine-wide list of tweens, advanced once a frame in the frame loop's
// AfterRoutines phase. It hooks itself into Engine::Instance() whenever a tween is added, so an
// engine reset between programs does not leave tweens unadvanced. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tween.h"

namespace vx {

class TweenSystem final : public FrameSystem {
 public:
  static TweenSystem& Instance();

  enum class Kind : uint8_t { Scale, Move, MoveLocalY, Rotate, RotateAround, Property };

  /// What a new tween does; its timing starts at the current game time.
  struct Plan {
    Kind mKind = Kind::Property;
    SceneObject* mObject = nullptr;  ///< driven or owning object; may be null for a Property
    Vec3 mTo{};
    Vec3 mAxis{};        ///< RotateAround
    float mDegrees = 0;  ///< RotateAround
    float mSeconds = 0;
    Tween::Reader mRead;
    Tween::Writer mWrite;
  };
  Tween Add(Plan pPlan);

  void AfterRoutines() override { Advance(Time::GameTime()); }
  /// Brings every tween to game time pNow: begins those whose delay has passed, writes the eased
  /// values, ends the finished ones (completion calls last). Callbacks may start or cancel tweens.
  void Advance(double pNow);

  void Cancel(Tween pTween);
  void Cancel(const SceneObject& pObject);
  void CancelAll();
  bool IsActive(Tween pTween) const;
  bool IsTweening(const SceneObject& pObject) const;
  std::size_t ActiveCount() const { return mLiveCount; }

  void SetDelay(Tween pTween, float pSeconds);
  void SetEase(Tween pTween, Ease pEase);
  void SetOnComplete(Tween pTween, std::function<void()> pCallback);

 private:
  enum class State : uint8_t { Free, Waiting, Running };
  struct Entry {
    uint32_t mGeneration = 1;
    State mState = State::Free;
    Kind mKind = Kind::Property;
    Ease mEase = Ease::Linear;
    bool mHasObject = false;
    Ref<SceneObject> mObject;
    double mStartTime = 0;  ///< game time when the tween was added
    double mBeginTime = 0;  ///< game time at which the delay ends
    float mDuration = 0;
    Vec3 mFrom{}, mTo{};
    Quat mFromRotation{};
    Vec3 mAxis{};
    float mDegrees = 0;
    Tween::Reader mRead;
    Tween::Writer mWrite;
    std::function<void()> mOnComplete;
  };
  struct Live {
    uint32_t mSlot;
    uint32_t mGeneration;
  };

  Entry* Find(Tween pTween);
  const Entry* Find(Tween pTween) const;
  /// Ends an entry. Its callbacks may be running right now, so they are dropped, and the slot
  /// reused, only once no update is in progress.
  void Release(uint32_t pSlot);
  void Recycle(uint32_t pSlot);
  /// Reads the start value; false when the target is gone.
  bool Begin(Entry& pEntry, SceneObject* pObject);
  /// Writes the value at eased fraction pE; false when the target is gone.
  bool Apply(Entry& pEntry, SceneObject* pObject, float pE);

  std::deque<Entry> mEntries;  // a deque keeps entries in place while callbacks add tweens
  std::vector<uint32_t> mFreeSlots;
  std::vector<uint32_t> mReleasedDuringUpdate;
  std::vector<Live> mLive;  // in the order the tweens were started
  std::size_t mLiveCount = 0;
  bool mUpdating = false;
};

}  // namespace vx
