#pragma once
// SaveNotice: a line at the foot of every screen while the settings store cannot keep this run's
// progress (no usable file, or a write that failed), so the player is never led to think it was
// saved. The store itself says it once on stderr.
#include <string>

#include "platform/render/Rect.h"
#include "platform/ui/Gui.h"

namespace vx::app {

class SaveNotice : public Gui::Client {
 public:
  static constexpr const char* kText = "Progress cannot be saved";
  /// Pixels from the bottom of the screen to the line (clear of the score board and the buttons
  /// along the top); the line is centred across the screen.
  static constexpr float kBottom = 12;
  static constexpr float kHeight = 28;
  static constexpr float kWidth = 250;

  /// Draws the line this frame when the store has a save problem.
  void OnGui() override;
};

}  // namespace vx::app
