// The splash waits its time, then loads the main menu (build index 0), not the play scene; while
// it is up, the renderer prepares the drawing states the menu will need.
#include "progression/SplashScreenController.h"

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class SplashScreenControllerTest : public test::EngineFixture {};

TEST_F(SplashScreenControllerTest, LoadsTheMainMenuAfterItsTimer) {
  SceneManager& m = SceneManager::Instance();
  m.SetBuildList({{"practice", ""}, {"play", ""}, {"splash", ""}});
  std::vector<int> aBuilt;
  m.SetBuilder([&aBuilt](const SceneManager::Entry&, int pIndex) {
    aBuilt.push_back(pIndex);
    return std::make_unique<Scene>("built", pIndex);
  });
  GetScene().CreateObject("Splash").AddComponent<SplashScreenController>().mTimer = 1.5f;
  Seconds(1.45f);
  EXPECT_TRUE(aBuilt.empty());
  Seconds(0.1f);
  EXPECT_EQ(aBuilt, std::vector<int>{SplashScreenController::kMainMenuBuildIndex});
  EXPECT_EQ(m.ActiveScene()->BuildIndex(), 0);
}

TEST_F(SplashScreenControllerTest, AsksForTheDrawingWarmUpWhenItWakes) {
  Renderer::Instance().Shutdown();  // no warm-up asked for yet
  ASSERT_FALSE(Renderer::Instance().WarmingUp());
  GetScene().CreateObject("Splash").AddComponent<SplashScreenController>();
  Build();
  EXPECT_TRUE(Renderer::Instance().WarmingUp());
  Renderer::Instance().Shutdown();
}

}  // namespace
}  // namespace vx
