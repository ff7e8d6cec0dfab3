#include "progression/SplashScreenController.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/SceneManager.h"

namespace vx {

VX_REGISTER_COMPONENT(SplashScreenController);

void SplashScreenController::DescribeFields(FieldTable<SplashScreenController>& pTable) {
  pTable.Field("mTimer", &SplashScreenController::mTimer);
}

void SplashScreenController::Awake() { StartRoutine(SwitchScene(mTimer)); }

Routine SplashScreenController::SwitchScene(float pSeconds) {
  co_await WaitSeconds(pSeconds);
  // The splash leads to the main menu; the play scene is only ever entered from the menu.
  SceneManager::Instance().LoadSceneAsync(kMainMenuBuildIndex);
}

}  // namespace vx
