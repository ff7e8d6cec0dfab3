/*
 * Turns raw events into the touch, key, text and axis state that the game reads through Input.
 * BeginFrame first ages the old touches, then applies SDL's events as they are polled, then the
 * queued ones, and last derives the keyboard axes from the resulting keys and reads the first
 * gamepad. mFingers runs parallel to Input::sTouches, so both lists must grow and shrink at the
 * same index. A touch's raw source stays in mFingers, while the game sees a small id instead.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"

namespace vx {

namespace {
// Synthetic fingers get sources of their own so they never meet SDL's ids.
constexpr int64_t kSyntheticBase = int64_t{1} << 62;

// Keys without a mapping give Count, which Apply ignores. SDLK_AC_BACK is the Android back button,
// so it acts as Escape.
Input::Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_w: return Input::Key::W;
    case SDLK_a: return Input::Key::A;
    case SDLK_s: return Input::Key::S;
    case SDLK_d: return Input::Key::D;
    case SDLK_UP: return Input::Key::Up;
    case SDLK_DOWN: return Input::Key::Down;
    case SDLK_LEFT: return Input::Key::Left;
    case SDLK_RIGHT: return Input::Key::Right;
    case SDLK_SPACE: return Input::Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Input::Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Input::Key::Escape;
    case SDLK_BACKSPACE: return Input::Key::Backspace;
    case SDLK_TAB: return Input::Key::Tab;
    case SDLK_F11: return Input::Key::F11;
    case SDLK_1:
    case SDLK_KP_1: return Input::Key::Num1;
    case SDLK_2:
    case SDLK_KP_2: return Input::Key::Num2;
    default: return Input::Key::Count;
  }
}

// Mixes both SDL ids in unsigned arithmetic, where overflow wraps, then keeps the low 62 bits. The
// result is never negative and stays below kSyntheticBase.
int64_t FingerSource(SDL_TouchID pTouch, SDL_FingerID pFinger) {
  return static_cast<int64_t>((static_cast<uint64_t>(pTouch) * 1000003u) ^ static_cast<uint64_t>(pFinger)) & (kSyntheticBase - 1);
}
}  // namespace

InputSystem& InputSystem::Instance() {
  static InputSystem aSystem;
  return aSystem;
}

void InputSystem::UseSdlEvents(bool pOn) {
  mSdl = pOn;
  if (pOn) {
    // The mouse acts as one finger; real touches make no mouse events, so nothing arrives twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Brings SDL in line with mTextInputOn, since PollSdl calls SDL only when the wanted state
    // differs from it.
    SDL_StopTextInput();
    mTextInputOn = false;
    // Without this subsystem SDL sends no controller events, and mPads is filled only from those.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

void InputSystem::Reset() {
  mQueue.clear();
  mFingers.clear();
  Input::Reset();
}

// Returns the lowest id not in the list: with 0 and 2 taken it gives 1. Touches that ended this
// frame still count, so a new one can't share their id.
int InputSystem::FreeFingerId() const {
  for (int aId = 0;; ++aId) {
    bool aUsed = false;
    for (const Touch& t : Input::sTouches) aUsed = aUsed || t.mFingerId == aId;
    if (!aUsed) return aId;
  }
}

// Skips finished touches, so a source whose touch has already turned Ended can start a new one in
// the same frame.
int InputSystem::IndexOf(int64_t pSource) const {
  for (std::size_t i = 0; i < mFingers.size(); ++i)
    if (mFingers[i].mSource == pSource && Input::sTouches[i].mPhase != TouchPhase::Ended &&
        Input::sTouches[i].mPhase != TouchPhase::Canceled)
      return static_cast<int>(i);
  return -1;
}

void InputSystem::BeginFrame() {
  auto& aTouches = Input::sTouches;
  // Age last frame's touches. A touch that began and ended within one frame stayed "began" for
  // that frame; it ends now, so the game always sees both phases.
  for (std::size_t i = 0; i < aTouches.size();) {
    // These phases were set during the last frame, so the game has had its chance to see them. The
    // index stays put after an erase because the next touch slides into it.
    if (aTouches[i].mPhase == TouchPhase::Ended || aTouches[i].mPhase == TouchPhase::Canceled) {
      aTouches.erase(aTouches.begin() + static_cast<std::ptrdiff_t>(i));
      mFingers.erase(mFingers.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    aTouches[i].mDeltaPosition = {};
    // Cancel outranks end when both are pending.
    if (mFingers[i].mCancelPending) aTouches[i].mPhase = TouchPhase::Canceled;
    else if (mFingers[i].mEndPending) aTouches[i].mPhase = TouchPhase::Ended;
    else aTouches[i].mPhase = TouchPhase::Stationary;
    ++i;
  }
  Input::sKeysDown.fill(false);
  Input::sText.clear();
  Input::sScroll = 0;

  if (mSdl) PollSdl();
  mApplying.swap(mQueue);
  mQueue.clear();
  for (const RawEvent& e : mApplying) Apply(e);
  mApplying.clear();
  ReadDevices();
}

void InputSystem::Apply(const RawEvent& e) {
  auto& aTouches = Input::sTouches;
  switch (e.mKind) {
    case RawEvent::Kind::Down: {
      if (IndexOf(e.mSource) >= 0) break;  // already down: ignore the repeat
      Touch t;
      t.mFingerId = FreeFingerId();
      t.mPosition = t.mStartPosition = e.mPosition;
      t.mPhase = TouchPhase::Began;
      aTouches.push_back(t);
      mFingers.push_back({e.mSource, false, false});
      break;
    }
    case RawEvent::Kind::Move: {
      const int i = IndexOf(e.mSource);
      if (i < 0) break;
      Touch& t = aTouches[static_cast<std::size_t>(i)];
      const Vec2 d = e.mPosition - t.mPosition;
      if (d.x == 0 && d.y == 0) break;
      // Several moves in a frame add up: 3 and then 4 pixels report 7.
      t.mDeltaPosition = t.mDeltaPosition + d;
      t.mPosition = e.mPosition;
      // A touch that began this frame stays Began even when it moves; only its delta shows the
      // motion.
      if (t.mPhase == TouchPhase::Stationary) t.mPhase = TouchPhase::Moved;
      break;
    }
    case RawEvent::Kind::Up:
    case RawEvent::Kind::Cancel: {
      const int i = IndexOf(e.mSource);
      if (i < 0) break;
      Touch& t = aTouches[static_cast<std::size_t>(i)];
      const bool aCancel = e.mKind == RawEvent::Kind::Cancel;
      // An Up carries the final position, so the last stretch counts in the delta; a Cancel leaves
      // the position alone.
      if (e.mKind == RawEvent::Kind::Up) {
        const Vec2 d = e.mPosition - t.mPosition;
        t.mDeltaPosition = t.mDeltaPosition + d;
        t.mPosition = e.mPosition;
      }
      if (t.mPhase == TouchPhase::Began) {
        (aCancel ? mFingers[static_cast<std::size_t>(i)].mCancelPending : mFingers[static_cast<std::size_t>(i)].mEndPending) = true;
      } else {
        t.mPhase = aCancel ? TouchPhase::Canceled : TouchPhase::Ended;
      }
      break;
    }
    case RawEvent::Kind::KeyDown:
      if (e.mKey != Input::Key::Count) {
        // A held key can repeat its KeyDown, so only the change from up to down counts as pressed.
        // A press and release within one frame leaves sKeysDown true but sKeys false.
        if (!Input::sKeys[static_cast<std::size_t>(e.mKey)]) Input::sKeysDown[static_cast<std::size_t>(e.mKey)] = true;
        Input::sKeys[static_cast<std::size_t>(e.mKey)] = true;
      }
      break;
    case RawEvent::Kind::KeyUp:
      if (e.mKey != Input::Key::Count) Input::sKeys[static_cast<std::size_t>(e.mKey)] = false;
      break;
    case RawEvent::Kind::Text:
      Input::sText += e.mText;
      break;
    case RawEvent::Kind::Axis:
      Input::SetAxisSource(e.mText, Input::AxisSource::Synthetic, std::clamp(e.mValue, -1.0f, 1.0f));
      break;
  }
}

void InputSystem::PollSdl() {
  if (Input::TextInputWanted() != mTextInputOn) {
    mTextInputOn = Input::TextInputWanted();
    if (mTextInputOn) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  // SDL's finger positions are fractions, so they are scaled by the screen size: with a height of
  // 1000, a y of 0.25 becomes 750.
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    RawEvent r;
    switch (e.type) {
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        r.mKind = e.type == SDL_FINGERDOWN ? RawEvent::Kind::Down : (e.type == SDL_FINGERUP ? RawEvent::Kind::Up : RawEvent::Kind::Move);
        r.mSource = FingerSource(e.tfinger.touchId, e.tfinger.fingerId);
        // SDL gives 0..1 from the top left; ours are pixels from the bottom left.
        r.mPosition = {e.tfinger.x * w, (1.0f - e.tfinger.y) * h};
        // Applied at once rather than queued, which puts SDL's events ahead of the synthetic ones.
        Apply(r);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          // Mouse coordinates are in window units, which can differ from screen pixels: x 200 in a
          // window 800 wide with a 1600 pixel screen gives 400. A size left at 0 skips the
          // division.
          int aWindowW = 0, aWindowH = 0;
          SDL_GetWindowSize(SDL_GetWindowFromID(e.motion.windowID), &aWindowW, &aWindowH);
          if (aWindowW > 0 && aWindowH > 0)
            Input::sPointer = {e.motion.x * w / aWindowW, h - e.motion.y * h / aWindowH};
        }
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::sScroll += e.wheel.preciseY;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        r.mKind = e.type == SDL_KEYDOWN ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp;
        r.mKey = MapKey(e.key.keysym.sym);
        Apply(r);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        r.mKind = e.type == SDL_CONTROLLERBUTTONDOWN ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp;
        // Other buttons give Count and do nothing here; the d-pad is polled in ReadDevices.
        r.mKey = e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER    ? Input::Key::Num1
                 : e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER ? Input::Key::Num2
                                                                           : Input::Key::Count;
        Apply(r);
        break;
      case SDL_TEXTINPUT:
        r.mKind = RawEvent::Kind::Text;
        r.mText = e.text.text;
        Apply(r);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here "which" is a device index, but on removal it is an instance id, so the removal case
        // has to ask each open pad for its id.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) mPads.push_back(c);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (std::size_t i = 0; i < mPads.size(); ++i) {
          auto* c = static_cast<SDL_GameController*>(mPads[i]);
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
            SDL_GameControllerClose(c);
            mPads.erase(mPads.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
        }
        break;
      default:
        break;  // window events and quit are the window's (an event watch)
    }
  }
}

void InputSystem::ReadDevices() {
  using K = Input::Key;
  auto aKey = [](K k) { return Input::GetKey(k) ? 1.0f : 0.0f; };
  // Opposite keys cancel to 0, while D and Right together sum to 2 and are clamped to 1.
  Input::SetAxisSource("Horizontal", Input::AxisSource::Keyboard,
                       std::clamp(aKey(K::D) + aKey(K::Right) - aKey(K::A) - aKey(K::Left), -1.0f, 1.0f));
  Input::SetAxisSource("Vertical", Input::AxisSource::Keyboard,
                       std::clamp(aKey(K::W) + aKey(K::Up) - aKey(K::S) - aKey(K::Down), -1.0f, 1.0f));
  // These stay 0 with no pad, so unplugging one clears its old axis values.
  float x = 0, y = 0;
  for (void* p : mPads) {
    auto* c = static_cast<SDL_GameController*>(p);
    x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    y = -SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    // The d-pad overrides the stick with full deflection. With opposites held the later check
    // wins: right over left, down over up.
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -1;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 1;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = 1;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = -1;
    break;  // the first pad plays
  }
  // A dead zone so a resting stick reads zero; beyond it the range is stretched back to 0..1.
  auto aDead = [](float v) {
    const float kDead = 0.2f;
    if (std::fabs(v) < kDead) return 0.0f;
    // A tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The clamp also catches a raw -32768, which
    // lands slightly past -1.
    return std::clamp(std::copysign((std::fabs(v) - kDead) / (1 - kDead), v), -1.0f, 1.0f);
  };
  Input::SetAxisSource("Horizontal", Input::AxisSource::Gamepad, aDead(x));
  Input::SetAxisSource("Vertical", Input::AxisSource::Gamepad, aDead(y));
}

}  // namespace vx
