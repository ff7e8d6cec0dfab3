#pragma once
// Touch: one finger on the screen this frame. Positions are pixels from the lower left of the
// screen; on desktop the mouse (while its button is held) is one finger.
#include "platform/runtime/Math.h"

namespace vx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int mFingerId = 0;          ///< small number, unique among the current touches, reused later
  Vec2 mPosition;             ///< pixels, lower left origin
  Vec2 mDeltaPosition;        ///< moved since last frame, pixels
  Vec2 mStartPosition;        ///< where it began
  TouchPhase mPhase = TouchPhase::Began;
  /// The touch began on the interface (a widget that takes touches) or a widget holds it: the
  /// court must not act on it.
  bool mOverUi = false;
};

}  // namespace vx
