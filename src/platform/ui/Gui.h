#pragma once
// Gui: immediate-mode drawing for overlays that draw themselves every frame (the frame-rate
// readout). A component that also derives from Gui::Client gets OnGui() once a frame while it
// runs, and may call Gui::Label there. Gui rectangles are pixels from the TOP-left of the screen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Rect.h"
#include "platform/runtime/Math.h"

namespace vx {

class Gui {
 public:
  struct LabelEntry {
    Rect mRect;  ///< pixels, x from the left and y from the top
    std::string mText;
    Color mColor;
    float mFontSize;
  };
  class Client {
   public:
    Client();
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    /// Called once a frame (after the frame's routines) while the component runs.
    virtual void OnGui() = 0;
  };

  /// Draws pText in the rectangle (x, y from the top left, pixels) this frame.
  static void Label(const Rect& pRect, std::string_view pText);
  /// The labels of this frame's pass, in the order they were asked for.
  static const std::vector<LabelEntry>& Labels() { return sLabels; }
  static void SetColor(Color pColor) { sColor = pColor; }
  static void SetFontSize(float pPixels) { sFontSize = pPixels; }

  /// Runs a pass: clears the labels and calls every running client (UiSystem, every frame).
  static void RunPass();
  static const std::vector<Client*>& Clients();

 private:
  static inline std::vector<LabelEntry> sLabels;
  static inline std::size_t sUsed = 0;
  static inline Color sColor = Color::White();
  static inline float sFontSize = 16;
};

}  // namespace vx
