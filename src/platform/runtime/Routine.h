#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines.
//   Routine Blink(Ref<Image> pImage) { while (true) { ...; co_await WaitSeconds(0.5f); } }
// A routine takes its parameters by value and captures nothing by reference: it runs on after
// the caller has returned. Routines resume in the order they were started, once per frame at most,
// after every component's Update; all of them see the same time sample.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/Handle.h"

namespace vx {

class Routine {
 public:
  struct promise_type {
    double mWakeTime = 0;       // game time to wait for
    uint64_t mWakeFrame = 0;    // first frame it may resume in
    std::function<bool()> mUntil;  // optional condition to wait for
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle pHandle) : mHandle(pHandle) {}
  Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();
  /// Hands the coroutine over to the scheduler.
  Handle Release() { auto h = mHandle; mHandle = {}; return h; }

 private:
  Handle mHandle;
};

/// Suspends for pSeconds of game time (scaled); at least until the next frame.
struct WaitSeconds {
  float mSeconds;
  explicit WaitSeconds(float pSeconds) : mSeconds(pSeconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle pHandle) const noexcept;
  void await_resume() const noexcept {}
};

/// Suspends until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle pHandle) const noexcept;
  void await_resume() const noexcept {}
};

/// Suspends until pCondition holds, tested once a frame.
struct WaitUntil {
  std::function<bool()> mCondition;
  explicit WaitUntil(std::function<bool()> pCondition) : mCondition(std::move(pCondition)) {}
  bool await_ready() const { return mCondition(); }
  void await_suspend(Routine::Handle pHandle);
  void await_resume() const noexcept {}
};

/// Names one started routine. Stopping a finished or empty handle does nothing.
struct RoutineHandle {
  uint64_t mId = 0;
  explicit operator bool() const { return mId != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// The engine-wide list of running routines and delayed calls, each owned by a component.
class RoutineScheduler {
 public:
  /// Runs the routine up to its first suspension; returns an empty handle if it already finished.
  static RoutineHandle Start(HandleId pOwner, Routine pRoutine);
  static void Stop(RoutineHandle pHandle);
  static void StopAll(HandleId pOwner);
  static bool IsRunning(RoutineHandle pHandle);
  /// Resumes every routine that is due, in the order they were started. Routines started during
  /// this call wait for the next frame.
  static void ResumeDue();

  /// A delayed call: runs once, pSeconds of game time from now, unless its owner is gone.
  static void Invoke(HandleId pOwner, float pSeconds, std::function<void()> pCall, uint64_t pTag);
  static void CancelInvokes(HandleId pOwner, uint64_t pTag = 0);
  static bool IsInvoking(HandleId pOwner, uint64_t pTag = 0);
  static void RunDueInvokes();

  static std::size_t RunningCount();
  /// Destroys everything, for tests that run several programs in one process.
  static void Reset();

 private:
  struct Entry {
    uint64_t mId;
    HandleId mOwner;
    Routine::Handle mHandle;
  };
  struct Delayed {
    HandleId mOwner;
    double mDueTime;
    uint64_t mTag;
    std::function<void()> mCall;
    bool mLive;
  };
  static bool Due(const Routine::promise_type& pPromise);
  static void RunSlice(std::size_t pIndex);
  static void Release(Entry& pEntry);
  static void Prune();
  static inline std::vector<Entry> sEntries;
  static inline std::vector<Delayed> sDelayed;
  static inline uint64_t sNextId = 1;
  static inline bool sResuming = false;
  static inline std::vector<Routine::Handle> sRunningSlices;   // slices running now, outermost first
  static inline std::vector<Routine::Handle> sStoppedInSlice;  // stopped while their slice ran
};

}  // namespace vx
