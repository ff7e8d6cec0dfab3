#pragma once
// InputField: a one-line text entry. A tap focuses it (and asks for the on-screen keyboard);
// typed text goes into mText and is shown by the Text widget mTextComponent, with a blinking
// caret; Enter ends the edit. The placeholder shows while the field is empty and not focused.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/Text.h"

namespace vx {

class InputField : public Graphic, public PointerTarget {
 public:
  void Start() override;
  void Update() override;
  void OnDisable() override;

  const std::string& GetText() const { return mText; }
  /// Sets the text (cut to the character limit) and calls the value-changed listeners.
  void SetText(std::string pText);
  bool IsFocused() const { return mFocused; }
  void Focus();
  /// Ends the edit and calls the end-edit listeners.
  void Unfocus();

  bool AcceptsPointer() const override { return mInteractable; }
  bool OnPointerDown(const PointerEvent&) override { return mInteractable; }
  void OnPointerUp(const PointerEvent&, bool pInside) override {
    if (pInside) Focus();
  }
  void Paint(Draw2D& pList, const Rect& pScreen, float pUnitPixels, float pAlpha) override;

  static void DescribeFields(FieldTable<InputField>& t) {
    t.Field("mText", &InputField::mText)
        .Field("mTextComponent", &InputField::mTextComponent)
        .Field("mPlaceholder", &InputField::mPlaceholder)
        .Field("mCharacterLimit", &InputField::mCharacterLimit)
        .Field("mInteractable", &InputField::mInteractable)
        .Field<Color>("mColor", &InputField::mColor)
        .Field("mCaretColor", &InputField::mCaretColor);
  }

  std::string mText;
  Ref<Text> mTextComponent;
  Ref<Graphic> mPlaceholder;
  int mCharacterLimit = 0;  ///< 0: no limit (counted in code points)
  bool mInteractable = true;
  Color mCaretColor{0.1f, 0.1f, 0.15f, 1};
  std::vector<std::function<void(const std::string&)>> mOnValueChanged;
  std::vector<std::function<void(const std::string&)>> mOnEndEdit;

 private:
  void Show();
  bool mFocused = false;
  float mBlink = 0;
};

}  // namespace vx
