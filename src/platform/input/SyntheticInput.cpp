/*
 * Builds raw events and puts them in InputSystem's queue, so nothing changes until its next
 * BeginFrame applies them in call order.
 */
#include "platform/input/SyntheticInput.h"

#include "platform/input/InputSystem.h"

namespace vx {

namespace {
constexpr int64_t kSyntheticBase = int64_t{1} << 62;
using K = InputSystem::RawEvent::Kind;
void Send(K pKind, int pFinger, Vec2 pPosition) {
  InputSystem::RawEvent e;
  e.mKind = pKind;
  // InputSystem.cpp masks SDL's sources to stay below its own copy of this base, so the two
  // constants must match and pFinger must not be negative.
  e.mSource = kSyntheticBase + pFinger;
  e.mPosition = pPosition;
  InputSystem::Instance().Queue(std::move(e));
}
}  // namespace

void SyntheticInput::TouchDown(int pFinger, Vec2 p) { Send(K::Down, pFinger, p); }
void SyntheticInput::TouchMove(int pFinger, Vec2 p) { Send(K::Move, pFinger, p); }
void SyntheticInput::TouchUp(int pFinger, Vec2 p) { Send(K::Up, pFinger, p); }
void SyntheticInput::TouchCancel(int pFinger) { Send(K::Cancel, pFinger, {}); }
// Both events are applied in one frame, yet the touch shows Began first and Ended a frame later.
void SyntheticInput::Tap(int pFinger, Vec2 p) {
  TouchDown(pFinger, p);
  TouchUp(pFinger, p);
}
void SyntheticInput::KeyDown(Input::Key pKey) {
  InputSystem::RawEvent e;
  e.mKind = K::KeyDown;
  e.mKey = pKey;
  InputSystem::Instance().Queue(std::move(e));
}
void SyntheticInput::KeyUp(Input::Key pKey) {
  InputSystem::RawEvent e;
  e.mKind = K::KeyUp;
  e.mKey = pKey;
  InputSystem::Instance().Queue(std::move(e));
}
void SyntheticInput::Type(std::string pText) {
  InputSystem::RawEvent e;
  e.mKind = K::Text;
  e.mText = std::move(pText);
  InputSystem::Instance().Queue(std::move(e));
}
// The value is clamped to -1..1 when applied and holds until set again, so send 0 to let go.
void SyntheticInput::SetAxis(std::string_view pAxis, float pValue) {
  InputSystem::RawEvent e;
  e.mKind = K::Axis;
  e.mText = std::string(pAxis);
  e.mValue = pValue;
  InputSystem::Instance().Queue(std::move(e));
}

}  // namespace vx
