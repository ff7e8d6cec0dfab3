/*
 * Holds the edited string and mirrors it to the text and placeholder widgets. While focused,
 * Update adds the frame's typed text, applies backspace and hands the result to SetText, then
 * looks for a reason to end the edit. SetText and Unfocus refresh the widgets before they call
 * listeners, so a listener sees the new state.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Time.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace vx {

VX_REGISTER_COMPONENT(InputField);

namespace {
// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts once.
std::size_t CodepointCount(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
// Pops bytes up to and including the lead byte, so no half character stays behind; an empty string
// is left alone.
void DropLastCodepoint(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

void InputField::Start() { Show(); }

void InputField::Show() {
  if (Text* t = mTextComponent.Get()) t->SetText(mText);
  if (Graphic* p = mPlaceholder.Get()) p->GetObject().SetActive(mText.empty() && !mFocused);
}

void InputField::SetText(std::string pText) {
  if (mCharacterLimit > 0)
    while (CodepointCount(pText) > static_cast<std::size_t>(mCharacterLimit)) DropLastCodepoint(pText);
  // Update comes here every focused frame, so unchanged text must not reach the value-changed
  // listeners.
  if (pText == mText) {
    Show();
    return;
  }
  mText = std::move(pText);
  Show();
  for (auto& f : mOnValueChanged)
    if (f) f(mText);
}

void InputField::Focus() {
  if (mFocused || !mInteractable) return;
  mFocused = true;
  mBlink = 0;
  Input::SetTextInputWanted(true);
  Show();
}

void InputField::Unfocus() {
  // Enter and an outside touch can both end the edit in one frame; this guard lets the end-edit
  // listeners run once.
  if (!mFocused) return;
  mFocused = false;
  Input::SetTextInputWanted(false);
  Show();
  for (auto& f : mOnEndEdit)
    if (f) f(mText);
}

// Drops the focus and the text input request without calling the end-edit listeners.
void InputField::OnDisable() {
  if (mFocused) {
    mFocused = false;
    Input::SetTextInputWanted(false);
  }
}

void InputField::Update() {
  if (!mFocused) return;
  mBlink += Time::UnscaledDeltaTime();
  std::string aText = mText;
  aText += Input::TextEntered();
  // Runs after the typed text is added, so a backspace in the same frame removes the newest
  // character.
  if (Input::GetKeyDown(Input::Key::Backspace)) DropLastCodepoint(aText);
  SetText(std::move(aText));
  if (Input::GetKeyDown(Input::Key::Enter) || Input::GetKeyDown(Input::Key::Escape)) Unfocus();
  // A touch elsewhere ends the edit too.
  for (const Touch& t : Input::Touches())
    if (t.mPhase == TouchPhase::Began && !GetObject().GetComponent<RectTransform>()->ContainsScreenPoint(t.mPosition)) Unfocus();
}

void InputField::Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) {
  // The field's own box, then the caret after the text when focused.
  pList.FillRect(pScreen, DrawColor(pAlpha), 10 * pUnitPixels);
  // The caret shows for the first 0.55 of each second; Focus resets the count, so it appears at
  // once.
  if (!mFocused || std::fmod(mBlink, 1.0f) > 0.55f) return;
  const Text* t = mTextComponent.Get();
  float x = pScreen.x + 12 * pUnitPixels, y = pScreen.y + pScreen.h * 0.2f, h = pScreen.h * 0.6f;
  if (t && !t->LastLayout().mLines.empty()) {
    const TextLayout::Line& l = t->LastLayout().mLines.back();
    x = l.mLeft + l.mWidth + 2;
    h = t->LastLayout().mSize * 1.1f;
    y = l.mBaseline - t->LastLayout().mSize * 0.22f;
  } else if (t) {
    const Rect r = t->GetObject().GetComponent<RectTransform>() ? t->GetObject().GetComponent<RectTransform>()->GetScreenRect() : pScreen;
    const float aSize = t->mFontSize * pUnitPixels;
    h = aSize * 1.1f;
    y = r.Center().y - h * 0.5f;
    // With no laid-out line the caret stands where text would start: alignment 4 gives column 1,
    // the centre.
    const int aCol = static_cast<int>(t->mAlign) % 3;
    x = aCol == 0 ? r.x : (aCol == 1 ? r.Center().x : r.XMax());
  }
  pList.FillRect({x, y, std::max(2.0f, 2.5f * pUnitPixels), h}, {mCaretColor.r, mCaretColor.g, mCaretColor.b, mCaretColor.a * pAlpha});
}

}  // namespace vx
