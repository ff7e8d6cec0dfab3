#pragma once
// A hidden window with a GL context for tests that read back drawn pixels (suites "...Rendered").
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

namespace vx::test {

/// Opens a hidden window of pWidth x pHeight with its renderer (a fatal failure when it cannot).
inline void OpenRenderWindow(int pWidth, int pHeight) {
  Window::Options o;
  o.mWidth = pWidth;
  o.mHeight = pHeight;
  o.mVisible = false;
  ASSERT_TRUE(Window::Instance().Open(o)) << "needs SDL_VIDEODRIVER=offscreen (EGL) or an X server";
  Screen::SetSize(pWidth, pHeight);
  ASSERT_TRUE(Renderer::Instance().Initialise());
}

inline void CloseRenderWindow() {
  Renderer::Instance().Shutdown();
  Window::Instance().Close();
}

class RenderedFixture : public EngineFixture {
 public:
  struct Pixel {
    int r, g, b;
  };

 protected:
  static constexpr int kWidth = 320, kHeight = 240;

  void SetUp() override {
    EngineFixture::SetUp();
    OpenRenderWindow(kWidth, kHeight);
  }
  void TearDown() override {
    CloseRenderWindow();
    EngineFixture::TearDown();
  }
  /// Draws the active scene and reads the frame back.
  void Draw() {
    Build();
    Renderer::Instance().DrawFrame(GetScene());
    int w = 0, h = 0;
    ASSERT_TRUE(Renderer::Instance().ReadPixels(mPixels, w, h));
    ASSERT_EQ(w, kWidth);
  }
  /// A pixel by screen coordinates from the lower left (as widgets and cameras use them).
  Pixel At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
  }
  std::vector<uint8_t> mPixels;
};

inline bool Near(RenderedFixture::Pixel p, int r, int g, int b, int pTolerance = 6) {
  return std::abs(p.r - r) <= pTolerance && std::abs(p.g - g) <= pTolerance && std::abs(p.b - b) <= pTolerance;
}

}  // namespace vx::test
