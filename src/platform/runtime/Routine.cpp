/*
 * Runs coroutines in slices across frames, and single delayed calls. An await stores in the
 * routine's promise when it may go on; ResumeDue tests that and runs the next slice up to the
 * following suspension. The scheduler owns the coroutine frames it has started. Stopping empties
 * an entry's handle at once, but entries are erased only when no pass or slice is using the list,
 * so indices hold.
 */
#include "platform/runtime/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/runtime/Time.h"

namespace vx {

namespace {
// Game-time waits accumulate frame times in floating point; this keeps a 2 s wait over 120 frames
// of 1/60 s from slipping a frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Rethrows the current exception just to reach its text; a failed routine then ends the program.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexhurl: routine failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vexhurl: routine failed\n");
  }
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (mHandle) mHandle.destroy();
    mHandle = o.mHandle;
    o.mHandle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (mHandle) mHandle.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle pHandle) const noexcept {
  auto& p = pHandle.promise();
  p.mWakeTime = Time::GameTime() + mSeconds;
  // Even a wait of 0 seconds gives way until the next frame.
  p.mWakeFrame = Time::FrameCount() + 1;
  p.mUntil = nullptr;
}

void NextFrame::await_suspend(Routine::Handle pHandle) const noexcept {
  auto& p = pHandle.promise();
  p.mWakeTime = 0;
  p.mWakeFrame = Time::FrameCount() + 1;
  p.mUntil = nullptr;
}

void WaitUntil::await_suspend(Routine::Handle pHandle) {
  auto& p = pHandle.promise();
  p.mWakeTime = 0;
  p.mWakeFrame = Time::FrameCount() + 1;
  p.mUntil = std::move(mCondition);
}

RoutineHandle RoutineScheduler::Start(HandleId pOwner, Routine pRoutine) {
  Routine::Handle aHandle = pRoutine.Release();
  if (!aHandle) return {};
  const uint64_t aId = sNextId++;
  sEntries.push_back({aId, pOwner, aHandle});
  RunSlice(sEntries.size() - 1);  // up to the first suspension, as the caller expects
  // The handle is empty when the routine ended or was stopped within its first slice.
  if (!IsRunning({aId})) return {};
  return {aId};
}

void RoutineScheduler::RunSlice(std::size_t pIndex) {
  Routine::Handle aHandle = sEntries[pIndex].mHandle;
  // A stack, since a slice can start another routine whose first slice runs inside it.
  sRunningSlices.push_back(aHandle);
  aHandle.resume();
  sRunningSlices.pop_back();
  auto aStopped = std::find(sStoppedInSlice.begin(), sStoppedInSlice.end(), aHandle);
  if (aStopped != sStoppedInSlice.end()) {
    // Stopped while its own slice ran: its frame can only be freed now that it has suspended.
    sStoppedInSlice.erase(aStopped);
    aHandle.destroy();
  } else if (sEntries[pIndex].mHandle && aHandle.done()) {
    aHandle.destroy();
    sEntries[pIndex].mHandle = {};
  }
}

void RoutineScheduler::Release(Entry& e) {
  if (!e.mHandle) return;
  // Destroying a coroutine that is not suspended is undefined behaviour, so one stopped from its
  // own slice, or from a slice nested in it, is left for RunSlice to free.
  if (std::find(sRunningSlices.begin(), sRunningSlices.end(), e.mHandle) != sRunningSlices.end()) {
    sStoppedInSlice.push_back(e.mHandle);
  } else {
    e.mHandle.destroy();
  }
  e.mHandle = {};
}

void RoutineScheduler::Stop(RoutineHandle pHandle) {
  if (!pHandle) return;
  for (auto& e : sEntries) {
    if (e.mId == pHandle.mId) Release(e);
  }
  Prune();
}

void RoutineScheduler::StopAll(HandleId pOwner) {
  for (auto& e : sEntries) {
    if (e.mOwner == pOwner) Release(e);
  }
  Prune();
}

bool RoutineScheduler::IsRunning(RoutineHandle pHandle) {
  if (!pHandle) return false;
  return std::any_of(sEntries.begin(), sEntries.end(),
                     [&](const Entry& e) { return e.mId == pHandle.mId && e.mHandle; });
}

bool RoutineScheduler::Due(const Routine::promise_type& p) {
  if (Time::FrameCount() < p.mWakeFrame) return false;
  // A condition decides alone; the wake time counts only without one.
  if (p.mUntil) return p.mUntil();
  return Time::GameTime() + kTimeSlack >= p.mWakeTime;
}

void RoutineScheduler::ResumeDue() {
  sResuming = true;
  // Routines added during the pass had their first slice in Start and wait for the next pass.
  const std::size_t aCount = sEntries.size();
  for (std::size_t i = 0; i < aCount; ++i) {
    // Index, not reference: a resumed routine may start others and grow the list.
    Routine::Handle aHandle = sEntries[i].mHandle;
    if (!aHandle || !Due(aHandle.promise())) continue;
    RunSlice(i);
  }
  sResuming = false;
  Prune();
}

void RoutineScheduler::Prune() {
  if (sResuming || !sRunningSlices.empty()) return;
  std::erase_if(sEntries, [](const Entry& e) { return !e.mHandle; });
}

void RoutineScheduler::Invoke(HandleId pOwner, float pSeconds, std::function<void()> pCall, uint64_t pTag) {
  sDelayed.push_back({pOwner, Time::GameTime() + pSeconds, pTag, std::move(pCall), true});
}

void RoutineScheduler::CancelInvokes(HandleId pOwner, uint64_t pTag) {
  // Only marked, because a delayed call may cancel others while RunDueInvokes still walks the list
  // by index.
  for (auto& d : sDelayed)
    if (d.mOwner == pOwner && (pTag == 0 || d.mTag == pTag)) d.mLive = false;
}

bool RoutineScheduler::IsInvoking(HandleId pOwner, uint64_t pTag) {
  return std::any_of(sDelayed.begin(), sDelayed.end(), [&](const Delayed& d) {
    return d.mLive && d.mOwner == pOwner && (pTag == 0 || d.mTag == pTag);
  });
}

void RoutineScheduler::RunDueInvokes() {
  const double aNow = Time::GameTime() + kTimeSlack;
  // Calls queued from here on wait for the next pass, even with a delay of 0. Those due together
  // run in the order queued, not by due time.
  const std::size_t aCount = sDelayed.size();
  for (std::size_t i = 0; i < aCount; ++i) {
    if (!sDelayed[i].mLive || sDelayed[i].mDueTime > aNow) continue;
    // Cleared before the call, so the method can queue itself again and IsInvoking no longer sees
    // this one.
    sDelayed[i].mLive = false;
    if (!HandleTable::Resolve(sDelayed[i].mOwner)) continue;  // owner destroyed meanwhile
    // Moved out first, because a call that queues another can reallocate sDelayed under the
    // running function.
    auto aCall = std::move(sDelayed[i].mCall);
    aCall();
  }
  std::erase_if(sDelayed, [](const Delayed& d) { return !d.mLive; });
}

std::size_t RoutineScheduler::RunningCount() {
  return static_cast<std::size_t>(
      std::count_if(sEntries.begin(), sEntries.end(), [](const Entry& e) { return bool(e.mHandle); }));
}

// Call it only while no routine is running: frames are destroyed directly, without the check in
// Release. sNextId keeps counting, so old handles match no new routine.
void RoutineScheduler::Reset() {
  for (auto& e : sEntries)
    if (e.mHandle) e.mHandle.destroy();
  sEntries.clear();
  sDelayed.clear();
}

}  // namespace vx
