/*
 * Advances game and real time together each frame; at scale 0.5, a 0.02 s frame adds 0.01 game
 * seconds.
 */
#include "platform/runtime/Time.h"

namespace vx {

void Time::BeginFrame(float pRealSeconds) {
  sUnscaledDeltaTime = pRealSeconds;
  sDeltaTime = pRealSeconds * sTimeScale;
  sUnscaledTime += pRealSeconds;
  sGameTime += sDeltaTime;
  ++sFrameCount;
}

void Time::Reset() {
  sDeltaTime = sUnscaledDeltaTime = 0;
  sGameTime = sUnscaledTime = 0;
  sTimeScale = 1;
  sFrameCount = 0;
}

}  // namespace vx
