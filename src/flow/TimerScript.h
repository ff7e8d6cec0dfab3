#pragma once
// TimerScript: the match clock of the play scene. It runs in the death match (from its starting
// value) and in the one-against-one match (from 60 s), counts whole seconds down on the score
// board, pops a large display for the last ten, and at zero ends the match on points.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Text;

class TimerScript : public Component {
 public:
  /// The one-against-one match always plays this many seconds.
  static constexpr float kOneVOneSeconds = 60;
  /// From this many seconds left the large display takes over.
  static constexpr float kLastSeconds = 10;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<TimerScript> mInstance;

  // Set in the scene.
  /// The normal clock display, shown while the clock runs.
  Ref<SceneObject> mTimerParent;
  /// The normal clock's text; its parent object is hidden for the last ten seconds.
  Ref<Text> mTimerDisplay;
  /// The large last-ten-seconds display and its text.
  Ref<SceneObject> mCountdown;
  Ref<Text> mCountDownDisplay;
  /// Seconds left (the death match's starting value when set in the scene).
  float mTimer = 120;

  RoutineHandle mTimerRoutine;

  /// The match starts: in the two timed modes shows the clock and starts counting.
  void StartTimer();
  /// Game over: hides the clock and stops counting.
  void DeactivateTimer();
  /// Stops counting; mTimer keeps its value.
  void GamePaused();
  /// Counts on from mTimer (a partly waited second is waited again in full), in any mode.
  void GameResumed();
  /// The decimal text of a clock value: whole numbers without decimals ("60", "59.5").
  static std::string TimeText(float pSeconds);

  Routine Timer();

  /// The scene's pause controls, through the game events: a running clock stops while the game
  /// is paused and counts on when it resumes; a clock that was not running stays so.
  void OnGamePaused();
  void OnGameResumed();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldTable<TimerScript>& pTable);

 private:
  void Restart();
  void EndOfTime();
  bool mPausedWhileCounting = false;
};

}  // namespace vx
