#pragma once
// PseudoNetworkScript: the imitation of online matchmaking before every match. It hides the bots
// and balls, reveals the roster's players one by one as name tags on their team's panel while a
// countdown runs, points at the human player with "You!", shows a go sign, then starts the match.
#include <string>
#include <vector>

#include "ball/BallPlayHooks.h"
#include "core/GameModeHandler.h"
#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class InputManager;
class Text;

class PseudoNetworkScript : public Component, public MatchIntro {
 public:
  /// Seconds the counts pop and the go sign shows.
  static constexpr float kCountsPopSeconds = 1.0f;
  static constexpr float kAllFoundWait = 2.0f;
  static constexpr float kGoSeconds = 2.0f;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<PseudoNetworkScript> mInstance;

  // Set in the scene.
  /// The finding-players screen.
  Ref<SceneObject> mFindingBox;
  /// Players found per team.
  Ref<Text> mBlueCount;
  Ref<Text> mRedCount;
  /// Parents of each team's name tags.
  Ref<SceneObject> mBlueNameDisplayPanel;
  Ref<SceneObject> mRedNameDisplayPanel;
  /// A name tag per team, with a text child "NameDisplay" and an image child "Flag".
  TemplateRef mBlueNameDisplayTemplate;
  TemplateRef mRedNameDisplayTemplate;
  /// The on-screen joystick, hidden during the imitation.
  Ref<SceneObject> mJoystick;
  Ref<SceneObject> mPowerButtons;
  Ref<SceneObject> mGoDisplay;
  /// The control schemes; the scene's one InputManager when not set.
  Ref<InputManager> mInputManager;
  /// The countdown label; its parent object is the one that pops.
  Ref<Text> mTimerText;
  /// The match interface hidden during the imitation (one of them may be named "TopDownUI").
  std::vector<Ref<SceneObject>> mToDisableObjects;
  /// Range of the random time over which the players are found, seconds.
  float mMinTime = 2;
  float mMaxTime = 7;
  /// Canvas units between two name tags stacked on a panel.
  float mNameTagGap = 8;

  /// Players found per team.
  int mBlueTeamCount = 0;
  int mRedTeamCount = 0;
  /// The countdown routine, started once.
  RoutineHandle mTimerRoutine;
  RoutineHandle mStartRoutine;

  /// The order in which the profiles (by index in the roster's list) are revealed.
  std::vector<int> mRevealOrder;
  /// The drawn time over which the players are found, and the spacing of the reveals after the
  /// human player's own, seconds.
  float mFindTime = 0;
  float mRevealGap = 0;
  /// Game time at which the match started (bots on, clock started); negative before.
  double mPlayStartTime = -1;

  /// The roster's first start: hides joystick, power buttons and bots, shows the finding screen and
  /// starts the start routine.
  void ImitateFindingPlayers();
  /// Hides every ball until the imitation ends.
  void DisableBalls() override;
  /// One more player found on team pTeamId (0 Blue, any other Red).
  void SetCountDisplay(int pTeamId);
  /// The countdown routine: shows pTime + 1, pTime, ... 1 a second apart, then "Starting".
  Routine TimerFunction(int pTime);
  Routine StartTheGame();

  /// The name shown for a profile: its own, or "You" for a nameless human player.
  static std::string ShownName(const std::string& pName, int pPlayerId);
  /// The go sign's line under "GO!": what wins in this mode.
  static const char* GoHint(GameModeHandler::GameMode pMode);

  void Awake() override;

  static void DescribeFields(FieldTable<PseudoNetworkScript>& pTable);

 private:
  void SetBotsRunning(bool pRunning);
  void ShowBalls(bool pShow);
  void Reveal(int pProfileIndex);
  void StartMatch();
  InputManager* Controls() const;
};

}  // namespace vx
