#pragma once
// TutorialPilot: takes the human player through the practice scene's tutorials as a person would,
// for headless runs: it taps the name field, types a name and confirms it, leaves the moving,
// taking and throwing to the autopilot while the tutorial shows the controls, and taps the power
// button the power-use tutorial points at. Asked to skip, it skips the first run as the skip
// button does (the same starting grant) instead of walking it.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {
class TutorialManager;
}

namespace vx::app {

class Autopilot;

class TutorialPilot : public Component {
 public:
  enum class Way { Walk, Skip };

  /// The name the pilot types.
  static constexpr const char* kName = "Rookie";
  /// Game seconds a person takes between two steps of the name entry, and to read a prompt.
  static constexpr float kTypingGap = 0.4f;
  static constexpr float kReadingGap = 1.0f;
  /// The synthetic finger of its taps.
  static constexpr int kFinger = 7;

  /// From now on every scene with a tutorial gets a pilot when it loads. A later call only
  /// changes the way of a first install when it asks to skip.
  static void Install(Way pWay);
  static void Uninstall();
  /// A tutorial is running in the practice scene (the first run, or the power-use tutorial):
  /// the menu is not there to press.
  static bool TutorialRunning();

  void Update() override;

 private:
  enum class Stage { Focus, Type, Confirm };
  void EnterName(TutorialManager& pTutorial);
  /// The autopilot plays only while the tutorial shows the controls, as a person waits for them.
  void LetAutopilotPlay(bool pOn);

  Stage mStage = Stage::Focus;
  double mNextAction = 0;
  Ref<Component> mAutopilot;
  static inline bool sInstalled = false;
  static inline Way sWay = Way::Walk;
};

}  // namespace vx::app
