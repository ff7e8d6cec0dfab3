#pragma once
// MenuPilot: plays whole matches from the main menu as a person would, for headless runs and
// benchmarks. It presses the menu's mode button and, after each match, the leaderboard's main-menu
// button, through touches on the buttons' screen rectangles, and reports one summary per match.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameModeHandler.h"
#include "platform/runtime/Engine.h"

namespace vx {
class Button;
}

namespace vx::app {

class MenuPilot final : public FrameSystem {
 public:
  using GameMode = GameModeHandler::GameMode;

  /// What one finished match gave the human player.
  struct Summary {
    int mMatch = 0;
    GameMode mMode = GameMode::LeagueMode;
    int mWinner = 0;   ///< 0 Blue, 1 Red
    int mRank = 0;     ///< the human player's 1-based place among all ranked players
    int mPlayers = 0;
    int mPoints = 0;
    int mKills = 0;
    int mDeaths = 0;
    int mCoins = 0;
    int mTrophies = 0;  ///< the trophy change, negative for a loss that cost trophies
    double mSeconds = 0;  ///< game seconds from the go sign to game over
    bool mAbandoned = false;  ///< the match did not end in time and was left (see AbandonAfter)
  };

  /// A match that has not ended after this many game seconds of play stops the run.
  static constexpr double kLongestMatchSeconds = 1800;

  /// A match count: play matches until the program is stopped.
  static constexpr int kUntilStopped = -1;

  /// Plays pMatches matches of pMode; pMatches 0 starts one match and then leaves the player be.
  /// pReport receives each summary as it happens. Registers itself with the engine.
  MenuPilot(GameMode pMode, int pMatches, std::function<void(const Summary&)> pReport);
  ~MenuPilot() override;
  MenuPilot(const MenuPilot&) = delete;
  MenuPilot& operator=(const MenuPilot&) = delete;

  /// Taps the centre of the named button's screen rectangle (through the synthetic touch source)
  /// when such a button is showing and takes touches; false otherwise.
  static bool PressButton(std::string_view pName);
  /// The first active button of that name in the active scene, or null.
  static Button* FindActiveButton(std::string_view pName);
  /// The main menu's button that starts pMode.
  static const char* ModeButton(GameMode pMode);
  /// "league", "death", "1v1".
  static const char* ModeWord(GameMode pMode);
  /// One greppable line: "match=1 mode=league winner=blue rank=2 ...".
  static std::string SummaryLine(const Summary& pSummary);

  void AfterRoutines() override;
  /// Every match asked for has been played (or one failed to end).
  bool Done() const { return mDone; }
  /// 0, or 1 when a match did not end in time.
  int ExitCode() const { return mExitCode; }
  /// From now on a match still running after pSeconds of play is left for the main menu and
  /// reported as abandoned, instead of ending the run (benchmarks).
  void AbandonAfter(double pSeconds) { mAbandonAfter = pSeconds; }
  const std::vector<Summary>& Summaries() const { return mSummaries; }

 private:
  enum class Step { Menu, Loading, Playing, Results, Idle };
  /// Every match asked for has a summary (never with kUntilStopped).
  bool AllPlayed() const { return mMatches >= 0 && static_cast<int>(mSummaries.size()) >= mMatches; }
  void Fail(const std::string& pMessage);
  /// Presses the close button of a dialog that is showing; false when none is.
  bool CloseDialog();
  /// The pilot has bought what the store offered since it last came back to the menu.
  bool mBoughtThisVisit = false;

  GameMode mMode;
  int mMatches;
  std::function<void(const Summary&)> mReport;
  std::vector<Summary> mSummaries;
  Step mStep = Step::Menu;
  double mLastPress = -1;
  bool mDone = false;
  int mExitCode = 0;
  double mAbandonAfter = -1;
};

}  // namespace vx::app
