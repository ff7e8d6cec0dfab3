#pragma once
// SdlOnDemand: SDL and its mixer are opened the first time the program calls into either (a
// window, a sound device, the event queue), not when the program starts. A headless run never maps
// them, nor the display, sound and codec libraries they pull in. Desktop builds only; the browser
// build links SDL into the page as usual.
namespace vx {

class SdlOnDemand {
 public:
  /// Whether SDL has been opened in this process (by a call into it; headless runs never do).
  static bool Loaded();
  /// Whether SDL's mixer has been opened.
  static bool MixerLoaded();
};

}  // namespace vx
