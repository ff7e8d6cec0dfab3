#pragma once
// Input: what the player does this frame, read by the game: touches with their phases, the axes
// "Horizontal" and "Vertical" (-1..1, fed by the keyboard, a gamepad's left stick, the on-screen
// stick and button pad, and the synthetic source), keys and typed text. Written only by
// InputSystem at the start of the frame and by the on-screen controls.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Touch.h"

namespace vx {

class Input {
 public:
  /// Num1 and Num2 are the digit keys 1 and 2; a gamepad's left and right shoulder buttons press them too.
  enum class Key { W, A, S, D, Up, Down, Left, Right, Space, Enter, Escape, Backspace, Tab, F11, Num1, Num2, Count };
  /// Where an axis value comes from; GetAxis takes the strongest source.
  enum class AxisSource { Keyboard, Gamepad, Stick, Pad, Synthetic, Count };

  static int TouchCount() { return static_cast<int>(sTouches.size()); }
  /// The touches of this frame in the order they began; valid until the next frame starts.
  static const Touch& GetTouch(int pIndex) { return sTouches[static_cast<std::size_t>(pIndex)]; }
  static const std::vector<Touch>& Touches() { return sTouches; }
  /// The touch with that finger id, or nullptr.
  static const Touch* FindTouch(int pFingerId);

  /// -1..1: the source with the largest magnitude wins (the keyboard does not add to the stick).
  static float GetAxis(std::string_view pAxis);
  static void SetAxisSource(std::string_view pAxis, AxisSource pSource, float pValue);
  static float AxisSourceValue(std::string_view pAxis, AxisSource pSource);

  static bool GetKey(Key pKey) { return sKeys[static_cast<std::size_t>(pKey)]; }
  /// Pressed this frame.
  static bool GetKeyDown(Key pKey) { return sKeysDown[static_cast<std::size_t>(pKey)]; }
  /// Text typed this frame (UTF-8), for focused text fields.
  static const std::string& TextEntered() { return sText; }
  /// Asks the platform for text input (an on-screen keyboard on phones) while true.
  static void SetTextInputWanted(bool pOn) { sTextWanted = pOn; }
  static bool TextInputWanted() { return sTextWanted; }
  /// The mouse pointer (also when no button is held), pixels from the lower left.
  static Vec2 PointerPosition() { return sPointer; }
  /// Wheel turns this frame, positive away from the user.
  static float ScrollDelta() { return sScroll; }

  /// The widgets mark the touches they take (UiSystem).
  static void MarkOverUi(int pIndex) { sTouches[static_cast<std::size_t>(pIndex)].mOverUi = true; }
  /// Back to no touches, keys or axes (tests running several programs in one process).
  static void Reset();

 private:
  friend class InputSystem;
  struct Axis {
    std::string mName;
    std::array<float, static_cast<std::size_t>(AxisSource::Count)> mValues{};
  };
  static Axis& FindAxis(std::string_view pName);
  static inline std::vector<Touch> sTouches;
  static inline std::vector<Axis> sAxes;
  static inline std::array<bool, static_cast<std::size_t>(Key::Count)> sKeys{};
  static inline std::array<bool, static_cast<std::size_t>(Key::Count)> sKeysDown{};
  static inline std::string sText;
  static inline bool sTextWanted = false;
  static inline Vec2 sPointer;
  static inline float sScroll = 0;
};

}  // namespace vx
