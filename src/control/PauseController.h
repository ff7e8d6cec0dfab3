#pragma once
// PauseController: the scene's pause and resume controls. Esc (or the back key, or a pause button)
// calls GameEventManager's GamePaused, the resume button or Esc again GameResumed. While the game
// is paused it shows the pause panel, which covers the court so that no touch reaches it, and
// holds game time still.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Button;

class PauseController : public Component {
 public:
  /// Shown while paused, hidden otherwise.
  Ref<SceneObject> mPanel;
  /// Optional buttons: one pauses (on the match screen), one resumes (on the panel).
  Ref<Button> mPauseButton;
  Ref<Button> mResumeButton;
  /// Whether game time stands still while paused (the time scale goes to 0 and comes back).
  bool mFreezeTime = true;

  /// Pauses when playing, resumes when paused: what Esc does.
  void TogglePause();
  /// Asks the game to pause or resume through the game events.
  void Pause();
  void Resume();
  bool IsPaused() const { return mPaused; }

  /// Handlers of GameEventManager's OnPause and OnResume: whoever pauses, the panel shows.
  void OnGamePaused();
  void OnGameResumed();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void DescribeFields(FieldTable<PauseController>& pTable);

 private:
  void ShowPanel(bool pShow);
  bool mPaused = false;
  /// The time scale before the pause, put back on resume.
  float mScaleBefore = 1;
};

}  // namespace vx
