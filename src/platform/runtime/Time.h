#pragma once
// Frame time as the game sees it. Game time advances by the frame time times the time scale;
// physics runs in fixed steps of game time. Written by the frame loop only.
#include <cstdint>

namespace vx {

class Time {
 public:
  /// Game seconds of the current frame (scaled).
  static float DeltaTime() { return sDeltaTime; }
  /// Real seconds of the current frame.
  static float UnscaledDeltaTime() { return sUnscaledDeltaTime; }
  /// Game seconds since the program started (scaled); one sample per frame.
  static double GameTime() { return sGameTime; }
  static double UnscaledTime() { return sUnscaledTime; }
  static float TimeScale() { return sTimeScale; }
  static void SetTimeScale(float pScale) { sTimeScale = pScale < 0 ? 0 : pScale; }
  static constexpr float kFixedDeltaTime = 0.02f;
  static uint64_t FrameCount() { return sFrameCount; }

  /// Advances the clock by one frame of pRealSeconds. Called by the frame loop.
  static void BeginFrame(float pRealSeconds);
  /// Back to zero, for tests that run several programs in one process.
  static void Reset();

 private:
  static inline float sDeltaTime = 0;
  static inline float sUnscaledDeltaTime = 0;
  static inline double sGameTime = 0;
  static inline double sUnscaledTime = 0;
  static inline float sTimeScale = 1;
  static inline uint64_t sFrameCount = 0;
};

}  // namespace vx
