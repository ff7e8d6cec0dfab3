/*
 * Drives a text field through focus, typing, deletion and the end of an edit, and checks that the
 * shown text and placeholder follow its content.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"

namespace vx::test {

class InputFieldTest : public UiFixture {
 protected:
  // Builds the field with separate child objects for text and placeholder, so the placeholder can
  // be switched off without hiding the text.
  InputField& MakeField() {
    SceneObject& aCanvas = MakeCanvas();
    SceneObject& o = MakeWidget("Name", aCanvas, {0.5f, 0.5f}, {0, 0}, {300, 60});
    InputField& f = o.AddComponent<InputField>();
    SceneObject& aText = MakeWidget("Text", o, {0.5f, 0.5f}, {0, 0}, {280, 50});
    f.mTextComponent = &aText.AddComponent<Text>();
    SceneObject& aHint = MakeWidget("Placeholder", o, {0.5f, 0.5f}, {0, 0}, {280, 50});
    f.mPlaceholder = &aHint.AddComponent<Text>();
    f.mOnEndEdit.push_back([this](const std::string& s) { mEnded = s; });
    return f;
  }
  // Starts as a value no test enters, so an edit ended with empty text would differ from no
  // callback at all.
  std::string mEnded = "-";
};

TEST_F(InputFieldTest, TapFocusesThenTypingEditsAndEnterEndsTheEdit) {
  InputField& f = MakeField();
  Frames(1);
  EXPECT_TRUE(f.mPlaceholder->GetObject().ActiveSelf());
  Tap({640, 360});
  ASSERT_TRUE(f.IsFocused());
  EXPECT_TRUE(Input::TextInputWanted());
  SyntheticInput::Type("Zoë");
  Frames(1);
  // The last letter takes two bytes in UTF-8, so removing a single byte would leave a broken
  // sequence behind "Zo".
  SyntheticInput::KeyDown(Input::Key::Backspace);
  Frames(1);
  EXPECT_EQ(f.GetText(), "Zo");  // one letter off, not one byte
  EXPECT_EQ(f.mTextComponent->GetText(), "Zo");
  EXPECT_FALSE(f.mPlaceholder->GetObject().ActiveSelf());
  SyntheticInput::KeyUp(Input::Key::Backspace);
  SyntheticInput::KeyDown(Input::Key::Enter);
  Frames(1);
  EXPECT_FALSE(f.IsFocused());
  EXPECT_FALSE(Input::TextInputWanted());
  EXPECT_EQ(mEnded, "Zo");
}

TEST_F(InputFieldTest, CharacterLimitCutsLongText) {
  InputField& f = MakeField();
  f.mCharacterLimit = 4;
  Frames(1);
  f.SetText("Alexandra");
  EXPECT_EQ(f.GetText(), "Alex");
  // Emptying the text from code, without any focus, must bring the placeholder back too.
  f.SetText("");
  EXPECT_TRUE(f.mPlaceholder->GetObject().ActiveSelf());
}

}  // namespace vx::test
