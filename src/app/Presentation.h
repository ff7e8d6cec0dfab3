#pragma once
// Presentation: starts and stops what the player sees and hears: the window and renderer (unless
// headless), the sound device, touch and key input, and the screen interface, registered with the
// engine in frame order (input first, then the interface; drawing last).
#include <string>

namespace vx::app {

struct PresentationOptions {
  bool mHeadless = false;     ///< no window, no GL, no sound device; every component still keeps its state
  std::string mWindowSize;    ///< "WIDTHxHEIGHT"; empty: 1280x720 (also the headless screen size)
  bool mFullscreen = false;
  bool mSound = true;         ///< open a sound device when not headless
  bool mVisible = true;       ///< false: a hidden window (screenshots, benchmarks)
  std::string mFontPath;      ///< empty: the system font
  std::string mFontBoldPath;
};

/// "1280x720" into a width and height (each 64..16384); false when malformed.
bool ParseWindowSize(const std::string& pText, int& pWidth, int& pHeight);
/// Opens what the options ask for and registers the frame systems. False, with one line on
/// stderr, when a window was asked for and cannot be opened (or the size is malformed).
bool StartPresentation(const PresentationOptions& pOptions);
/// Unregisters the systems and closes the window and the sound device.
void StopPresentation();
/// Draws the active scene once more and writes it to a PNG file; false with a message on stderr.
bool SaveScreenshot(const std::string& pPath);

}  // namespace vx::app
