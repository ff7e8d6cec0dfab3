#pragma once
// Window: the one SDL window with its GL 3.3 core context, and the presenting of frames at the
// target frame rate. Resizes and F11 (full screen on and off) are handled here; the size is
// published through Screen.
#include <string>

union SDL_Event;
struct SDL_Window;

namespace vx {

class Window {
 public:
  struct Options {
    int mWidth = 1280;
    int mHeight = 720;
    bool mFullScreen = false;
    std::string mTitle = "Vexhurl";
    bool mVisible = true;  ///< hidden windows still draw (tests, screenshots)
  };

  static Window& Instance();

  /// Opens the window and makes its GL context current; false with a message on stderr otherwise.
  bool Open(const Options& pOptions);
  void Close();
  bool IsOpen() const { return mWindow != nullptr; }

  void SetFullScreen(bool pOn);
  void ToggleFullScreen() { SetFullScreen(!mFullScreen); }
  bool IsFullScreen() const { return mFullScreen; }

  /// Shows the drawn frame, then waits so that frames come at Screen::TargetFrameRate().
  void Present();
  /// Reads the pixel size of the drawable surface into Screen.
  void RefreshSize();
  /// The GL version string of the context ("" before Open).
  const std::string& GlVersion() const { return mGlVersion; }

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

 private:
  static int Watch(void* pSelf, ::SDL_Event* pEvent);
  ::SDL_Window* mWindow = nullptr;
  void* mContext = nullptr;
  bool mFullScreen = false;
  bool mOwnsVideo = false;
  std::string mGlVersion;
  double mNextFrame = 0;  // SDL performance-counter seconds
};

}  // namespace vx
