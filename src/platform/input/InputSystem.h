#pragma once
// InputSystem: the first phase of every frame. It ages last frame's touches (ended ones go,
// the rest turn stationary), then applies this frame's events in order: SDL's (fingers, the
// mouse as a finger, keys, typed text, gamepads) when a window is open, then the synthetic ones
// queued by SyntheticInput, which take exactly the same path. Keyboard and gamepad axes follow.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"

namespace vx {

class InputSystem : public FrameSystem {
 public:
  struct RawEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Text, Axis };
    Kind mKind = Kind::Down;
    int64_t mSource = 0;   ///< which finger (SDL touch and finger ids, or a synthetic key)
    Vec2 mPosition;        ///< pixels, lower left origin
    Input::Key mKey = Input::Key::Count;
    std::string mText;     ///< typed text, or the axis name
    float mValue = 0;      ///< axis value
  };

  static InputSystem& Instance();

  /// Reads SDL's event queue from now on (a window is open); otherwise only queued events count.
  void UseSdlEvents(bool pOn);
  void BeginFrame() override;
  /// Applied at the start of the next frame, after SDL's events.
  void Queue(RawEvent pEvent) { mQueue.push_back(std::move(pEvent)); }
  /// Forgets touches, queued events and finger ids (tests).
  void Reset();

 private:
  struct Finger {
    int64_t mSource = 0;
    bool mEndPending = false;
    bool mCancelPending = false;
  };
  void Apply(const RawEvent& e);
  void PollSdl();
  void ReadDevices();
  int FreeFingerId() const;
  int IndexOf(int64_t pSource) const;

  std::vector<RawEvent> mQueue, mApplying;
  std::vector<Finger> mFingers;  // parallel to Input::sTouches
  bool mSdl = false;
  bool mTextInputOn = false;
  std::vector<void*> mPads;
};

}  // namespace vx
