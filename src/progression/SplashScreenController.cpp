#include "progression/SplashScreenController.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/SceneManager.h"

namespace vx {

VX_REGISTER_COMPONENT(SplashScreenController);

void SplashScreenController::DescribeFields(FieldTable<SplashScreenController>& pTable) {
  pTable.Field("mTimer", &SplashScreenController::mTimer);
}

void SplashScreenController::Awake() {
  // The menu after the splash draws with many states the splash does not: have them prepared
  // while the splash is up (a frame each after the first), not all on the menu's first frame.
  Renderer::Instance().WarmUpSoon();
  StartRoutine(SwitchScene(mTimer));
}

Routine SplashScreenController::SwitchScene(float pSeconds) {
  co_await WaitSeconds(pSeconds);
  // The splash leads to the main menu; the play scene is only ever entered from the menu.
  SceneManager::Instance().LoadSceneAsync(kMainMenuBuildIndex);
}

}  // namespace vx
