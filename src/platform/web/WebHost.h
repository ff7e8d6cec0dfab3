#pragma once
// WebHost: what the browser build asks of the page. The browser owns the frame loop (a frame runs
// from its frame callback, never in a loop of ours), keeps files only in IndexedDB, and lets sound
// start only after a tap. On the desktop every call does nothing, so callers need no #ifdef.
#include <functional>
#include <string>

namespace vx {

class WebHost {
 public:
  /// True in the browser build.
  static constexpr bool kInBrowser =
#ifdef __EMSCRIPTEN__
      true;
#else
      false;
#endif
  /// Mounts the browser's persistent storage at pFolder, reads what an earlier visit stored, then
  /// calls pReady (once, later). On the desktop pReady runs at once.
  static void MountStorage(const std::string& pFolder, std::function<void()> pReady);
  /// Copies the mounted folder to IndexedDB; a sync still running is followed by one more.
  static void Persist();
  /// Runs pFrame from the browser's frame callback until it returns false; returns at once.
  /// On the desktop it loops until pFrame returns false.
  static void RunFrames(std::function<bool()> pFrame);
  /// Tells the page that the first frame has been drawn (it hides the loading bar).
  static void FirstFrameShown();
  /// What the page's Module.vxProbe() returns: a short JSON text on the game's state, read by the
  /// browser tests between taps. Called only when the page asks.
  static void SetProbe(std::function<std::string()> pProbe);
};

}  // namespace vx
