#pragma once
// SplashScreenController: the splash scene's one job; waits mTimer seconds, then loads the main menu.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class SplashScreenController : public Component {
 public:
  /// Seconds of game time the splash stays up.
  float mTimer = 2.0f;
  /// The build index loaded after the wait: the main menu (the practice scene).
  static constexpr int kMainMenuBuildIndex = 0;

  void Awake() override;
  Routine SwitchScene(float pSeconds);

  static void DescribeFields(FieldTable<SplashScreenController>& pTable);
};

}  // namespace vx
