/*
 * Checks partial image fills at three stages: the stored amount, the rectangle cut from a given
 * one, and the quads painted into a Draw2D. The vertices are read back directly, so the parameters
 * meant for the shader can be compared without rendering.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace vx::test {

class ImageTest : public UiFixture {};

TEST_F(ImageTest, FillAmountIsClampedAndKeptWithoutAWindow) {
  SceneObject& aCanvas = MakeCanvas();
  Image& i = MakeWidget("Cover", aCanvas, {0.5f, 0.5f}, {0, 0}, {100, 100}).AddComponent<Image>();
  i.mFillMethod = Image::FillMethod::Radial360;
  i.SetFillAmount(1.7f);
  EXPECT_EQ(i.FillAmount(), 1.0f);
  i.SetFillAmount(-0.2f);
  EXPECT_EQ(i.FillAmount(), 0.0f);
  i.SetFillAmount(0.25f);
  Frames(2);
  EXPECT_EQ(i.FillAmount(), 0.25f);
}

TEST_F(ImageTest, LinearFillsShowThePartFromTheirOrigin) {
  // Belongs to no scene object: FilledRect has to work from the fill fields and the rectangle
  // passed in alone.
  Image i;
  const Rect r{100, 200, 80, 40};
  struct Case {
    Image::FillMethod mMethod;
    int mOrigin;
    Rect mExpected;
  };
  // A quarter of 80 is 20 wide; origin 1 keeps the far end, so x = 100 + 80 - 20 = 160. Vertically
  // a quarter of 40 is 10, and y = 200 + 40 - 10 = 230. Radial keeps the full rectangle.
  const Case kCases[] = {{Image::FillMethod::Horizontal, 0, {100, 200, 20, 40}},
                         {Image::FillMethod::Horizontal, 1, {160, 200, 20, 40}},
                         {Image::FillMethod::Vertical, 0, {100, 200, 80, 10}},
                         {Image::FillMethod::Vertical, 1, {100, 230, 80, 10}},
                         {Image::FillMethod::Radial360, 0, {100, 200, 80, 40}}};
  for (const Case& c : kCases) {
    i.mFillMethod = c.mMethod;
    i.mFillOrigin = c.mOrigin;
    i.SetFillAmount(0.25f);
    EXPECT_EQ(i.FilledRect(r), c.mExpected) << static_cast<int>(c.mMethod) << " origin " << c.mOrigin;
  }
}

TEST_F(ImageTest, EmptyFillDrawsNothingAndRadialFillReachesTheShader) {
  SceneObject& aCanvas = MakeCanvas();
  Image& i = MakeWidget("Cover", aCanvas, {0.5f, 0.5f}, {0, 0}, {100, 100}).AddComponent<Image>();
  i.mFillMethod = Image::FillMethod::Radial360;
  i.mFillOrigin = 1;
  Build();
  Draw2D d;
  i.SetFillAmount(0);
  d.Begin(1280, 720);
  UiSystem::Instance().Paint(d);
  EXPECT_EQ(d.QuadCount(), 0);
  i.SetFillAmount(0.4f);
  d.Begin(1280, 720);
  UiSystem::Instance().Paint(d);
  ASSERT_EQ(d.QuadCount(), 1);
  EXPECT_FLOAT_EQ(d.Vertices()[0].mParam, 0.4f);
  EXPECT_FLOAT_EQ(d.Vertices()[0].mFillStart, 90.0f);  // origin 1: from the right
}

}  // namespace vx::test
