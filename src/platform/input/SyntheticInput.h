#pragma once
// SyntheticInput: presses touches, keys and axes as if a person did, for tests and the autopilot.
// Everything is queued and applied by InputSystem at the start of the next frame, in the order
// given, through the same code as real events; axes hold their value until set again.
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace vx {

class SyntheticInput {
 public:
  /// pFinger names the synthetic finger (any small number); positions are pixels from the lower left.
  static void TouchDown(int pFinger, Vec2 pPosition);
  static void TouchMove(int pFinger, Vec2 pPosition);
  static void TouchUp(int pFinger, Vec2 pPosition);
  static void TouchCancel(int pFinger);
  /// Down and up in the same frame: the game still sees it begin, then end a frame later.
  static void Tap(int pFinger, Vec2 pPosition);
  static void KeyDown(Input::Key pKey);
  static void KeyUp(Input::Key pKey);
  static void Type(std::string pText);
  /// Holds an axis ("Horizontal", "Vertical") at pValue (-1..1) until set again.
  static void SetAxis(std::string_view pAxis, float pValue);
};

}  // namespace vx
