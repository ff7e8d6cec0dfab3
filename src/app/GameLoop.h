#pragma once
// GameLoop: loads the first scene and runs frames until the program is asked to stop, the frame
// budget (--frames) is spent, or the window closes.
#include <optional>
#include <string>

namespace vx::app {

class GameLoop {
 public:
  struct Options {
    bool mHeadless = false;
    std::optional<int> mFrames;       // stop after this many frames
    float mFixedDt = 1.0f / 60.0f;    // seconds per headless frame
    std::string mScene;               // a build-list name or a scene file; the splash when empty
    std::string mWindowSize;          // "WIDTHxHEIGHT"
    bool mFullscreen = false;
    std::string mScreenshot;          // PNG written after the last frame
    bool mSettleForScreenshot = false;  // no frame count: stop once the scene has settled
    std::optional<int> mMode;         // a game mode (1 league, 2 death, 3 1v1): set for --scene, or
                                      // started from the main menu by the menu pilot
    int mMatches = 0;                 // with a mode: whole matches to play, then exit (0: one, then play
                                      // on; MenuPilot::kUntilStopped: until the program is stopped)
  };
  /// Returns the exit code: 0, 1 for a failure at run time (a bad scene file, no display), 2 for
  /// bad arguments, 128 + the signal when SIGTERM or SIGINT stopped it (143, 130), after the frame
  /// in hand has finished.
  static int Run(const Options& pOptions);
};

}  // namespace vx::app
