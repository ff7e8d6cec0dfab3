#pragma once
// GameModeHandler: keeps the chosen game mode across scene loads and answers the mode rules asked
// after every hit: may out players come back in, and is a one-against-one match decided.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class GameModeHandler : public Component {
 public:
  enum class GameMode { PracticeMode = 0, LeagueMode = 1, DeathMatchMode = 2, OneVOneMode = 3 };

  /// A team wins a one-against-one match when its points exceed this.
  static constexpr int kOneVOnePointsToBeat = 4;
  /// The scene whose load starts the pending power-use tutorial: the practice scene.
  static constexpr int kPracticeBuildIndex = 0;

  /// The kept handler; reads empty until one has been created.
  static inline Ref<GameModeHandler> mInstance;
  /// The current mode: class-wide, valid before any handler exists; PracticeMode at program start.
  static inline GameMode mGameMode = GameMode::PracticeMode;

  /// The power-use tutorial is pending (on the kept handler).
  bool mPowerUseTutorialActivate = false;

  static void SetGameMode(GameMode pGameMode) { mGameMode = pGameMode; }
  /// True when every out player comes back after a hit: outside the league mode, while the match
  /// is not over.
  static bool GetRespawnCondition();
  /// In the one-against-one mode only: ends the match once a team's points exceed 4.
  static void GetGameOverfor1v1();
  /// The winner of a one-against-one match at these points (0 Blue, 1 Red; Blue on equal points),
  /// or -1 while neither team's points exceed 4.
  static int OneVOneWinner(int pBluePoints, int pRedPoints);

  /// Subscribed to the engine's scene-loaded notification by the kept handler.
  void OnSceneLoaded(int pBuildIndex);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vx

VX_ENUM_NAMES(vx::GameModeHandler::GameMode, {"PracticeMode", vx::GameModeHandler::GameMode::PracticeMode},
              {"LeagueMode", vx::GameModeHandler::GameMode::LeagueMode},
              {"DeathMatchMode", vx::GameModeHandler::GameMode::DeathMatchMode},
              {"OneVOneMode", vx::GameModeHandler::GameMode::OneVOneMode});
