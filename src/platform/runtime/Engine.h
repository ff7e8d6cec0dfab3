#pragma once
// Engine: the frame loop. One frame runs, in this order:
//   1. input (systems' BeginFrame);
//   2. physics: fixed steps of 0.02 s of game time, accumulated; at most kMaxStepsPerFrame a frame
//      so that a long frame never spirals (the rest is dropped);
//   3. Update of every running component;
//   4. routines that are due;
//   5. delayed calls, then systems' AfterRoutines (tweens);
//   6. objects destroyed this frame are freed, then a pending scene load completes;
//   7. render (skipped when headless).
#include <vector>

#include "platform/runtime/Scene.h"

namespace vx {

/// An engine-wide system hooked into the frame: input, tweens, audio, rendering.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void BeginFrame() {}
  virtual void AfterRoutines() {}
  virtual void Render(Scene& /*pScene*/) {}
};

class Engine {
 public:
  static constexpr int kMaxStepsPerFrame = 8;
  static Engine& Instance();

  void AddSystem(FrameSystem& pSystem);
  void RemoveSystem(FrameSystem& pSystem);
  void SetHeadless(bool pHeadless) { mHeadless = pHeadless; }
  bool Headless() const { return mHeadless; }
  /// Nothing will be drawn (a headless run of the game): animation that only changes what would
  /// be seen need not be posed. Off until the program says so; reset by Reset().
  void SetPosesUnseen(bool pUnseen) { mPosesUnseen = pUnseen; }
  bool PosesUnseen() const { return mPosesUnseen; }

  /// Runs one frame of pRealSeconds of real time.
  void RunFrame(float pRealSeconds);
  /// Drops the physics time owed, as when the app returns from the background.
  void ResetAccumulator() { mAccumulator = 0; }
  int StepsLastFrame() const { return mStepsLastFrame; }
  /// Real seconds the last frame spent in its physics steps (0 in a frame without one): with the
  /// frame's own length, it tells the physics apart from the rest of the game.
  double StepSecondsLastFrame() const { return mStepSecondsLastFrame; }

  void RequestQuit() { mQuit = true; }
  bool QuitRequested() const { return mQuit; }
  /// Forgets systems and state, for tests that run several programs in one process.
  void Reset();

 private:
  std::vector<FrameSystem*> mSystems;
  bool mHeadless = true;
  bool mPosesUnseen = false;
  bool mQuit = false;
  double mAccumulator = 0;
  int mStepsLastFrame = 0;
  double mStepSecondsLastFrame = 0;
};

}  // namespace vx
