#pragma once
// Screen: the size of the drawing surface in pixels and the frame rate the game asks for.
// Headless runs keep a size too (1280x720 unless set), so layout and aspect work without a window.
namespace vx {

class Screen {
 public:
  static int Width() { return sWidth; }
  static int Height() { return sHeight; }
  /// Width divided by height.
  static float Aspect() { return sHeight > 0 ? static_cast<float>(sWidth) / static_cast<float>(sHeight) : 1.0f; }
  /// Set by the window on every resize (and by tests and headless runs).
  static void SetSize(int pWidth, int pHeight);
  /// Frames per second the presentation paces itself to; 0 or less: as fast as possible.
  static int TargetFrameRate() { return sTargetFrameRate; }
  static void SetTargetFrameRate(int pFps) { sTargetFrameRate = pFps; }
  static bool FullScreen() { return sFullScreen; }
  static void SetFullScreenFlag(bool pOn) { sFullScreen = pOn; }

 private:
  static inline int sWidth = 1280;
  static inline int sHeight = 720;
  static inline int sTargetFrameRate = 60;
  static inline bool sFullScreen = false;
};

}  // namespace vx
