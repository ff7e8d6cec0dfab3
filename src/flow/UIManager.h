#pragma once
// UIManager: the match interface of a scene. It ends a match (hides the court, shows the winner,
// pays the coins, ranks every player and shows the leaderboard row by row), keeps the score labels,
// lays out the screens for tablet-shaped displays, fills the practice screen, and changes scenes
// to start a game mode, return to the main menu or play again.
#include <string>
#include <vector>

#include "ball/BallPlayHooks.h"
#include "core/GameModeHandler.h"
#include "core/MatchHooks.h"
#include "core/TutorialHooks.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Camera;
class RectTransform;
class Text;

class UIManager : public Component, public ScoreBoard, public MatchScreens, public TutorialMenu {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// The statistics panel of the practice screen; every label may be absent.
  struct PlayerStatInfo {
    Ref<Text> mAverageRank;
    Ref<Text> mKDRatio;
    Ref<Text> mWLRatio;
    Ref<Text> mPlayedCount;
    Ref<Text> mKillCount;
    Ref<Text> mWonCount;
    static void DescribeFields(FieldTable<PlayerStatInfo>& pTable);
  };

  /// Coins of a match: a random base from [40, 60) for a win and [8, 18) otherwise, plus this
  /// many per point when the human player's points are positive.
  static constexpr int kCoinsPerPoint = 12;
  /// The open range of aspects (width / height) laid out for tablets: 4:3 falls inside.
  static constexpr double kTabletAspectLow = 1.2;
  static constexpr double kTabletAspectHigh = 1.35;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<UIManager> mInstance;

  // ---- The end of a match (set in the scene) ----
  /// The game-over sign; its first child's image shows the winner's picture.
  Ref<SceneObject> mTextGameOverText;
  /// The power card reward panel.
  Ref<SceneObject> mSpawnCardPanel;
  /// The winner's picture per team.
  TexturePtr mBlueWonImage;
  TexturePtr mRedWonImage;
  /// Fireworks; each child may carry a particle effect.
  Ref<SceneObject> mFireWorks;
  /// The leaderboard; its first child holds "Scroll View/Viewport" (a mask) whose child
  /// "NameDisplay" holds one row object per rank.
  Ref<SceneObject> mLeaderboardObject;
  /// The on-screen joystick.
  Ref<SceneObject> mJoystick;
  /// Optional: the sign's caption naming the winning team, and the coins earned on the leaderboard.
  Ref<Text> mGameOverCaption;
  Ref<Text> mCoinsEarnedText;

  // ---- Match state ----
  /// The match has ended; goes from false to true once per scene.
  bool mGameOver = false;
  /// Team points: a hit on a Red player scores for Blue and the reverse.
  int mRedPointsValue = 0;
  int mBluePointsValue = 0;
  int mWinningTeam = 0;
  int mRewardedCoins = 0;
  /// The human player's trophy change of the match, settled while the leaderboard comes up.
  int mTrophyChange = 0;
  /// Coins and trophies earned since the menu last showed its counters (class-wide: the match
  /// scene earns them, the menu scene shows them arriving).
  static inline int sUnshownCoins = 0;
  static inline int sUnshownTrophies = 0;
  /// The human player's leaderboard row.
  Ref<RectTransform> mPlayerPanelDisplay;
  /// Why the match ended ("eliminated", "time", "points"), for the event log; a caller may set it
  /// just before GameOver.
  std::string mEndReason;
  /// The ranking of the last leaderboard: player ids, best first, the human player's 1-based place
  /// in it (0 before), and whether the leaderboard routine has finished.
  std::vector<int> mRanking;
  int mPlayerPlace = 0;
  bool mLeaderboardShown = false;
  /// Game time of the game over, seconds.
  double mGameOverTime = 0;
  RoutineHandle mLeaderboardRoutine;

  // ---- Screens (set in the scene) ----
  Ref<Camera> mMainCamera;
  Ref<Camera> mTopViewCamera;
  Ref<Camera> mSideViewCameraLeft;
  Ref<Camera> mSideViewCameraRight;
  Ref<SceneObject> mScoreBoard;
  bool mIpadMode = false;
  std::vector<Ref<RectTransform>> mHighlightedAreas;
  Ref<SceneObject> mTopDownUI;
  Ref<Text> mTextRedPoints;
  Ref<Text> mTextBluePoints;
  /// The human player's points and the times the human player was hit (written by ball play).
  Ref<Text> mTextPlayerPoints;
  Ref<Text> mTextPlayerHits;
  Ref<Text> mPlayerCoins;
  Ref<Text> mPlayerTrophies;
  Ref<Text> mPlayerLevel;
  Ref<Text> mUITextRedPoints;
  Ref<Text> mUITextBluePoints;
  Ref<Text> mGameCheck;
  Ref<SceneObject> mStoreScreen;
  Ref<RectTransform> mPlayLabel;
  Ref<RectTransform> mPlayButton;
  PlayerStatInfo mPlayerStatInfo;
  bool mRoundGameCheck = true;
  int mPracticSceneBuildIndex = 0;
  int mPlayeSceneBuildIndex = 1;

  // ---- The end of a match ----
  /// A team has nobody left in play; pSide (0 Blue, 1 Red) wins unless out players come back.
  void RoundOver(int pSide) override;
  /// Ends the match with winning team pSide; a second call in the same scene does nothing.
  void GameOver(int pSide) override;
  bool IsGameOver() const override { return mGameOver; }
  int TeamPoints(int pTeam) const override { return pTeam == PlayerStats::kRedTeam ? mRedPointsValue : mBluePointsValue; }
  /// Pays the human player's coins of the match into the persisted balance and returns them.
  int HandleRewards(bool pVictory);
  /// Ranks every profile by points (stable: ties keep the roster's order) and fills the rows under
  /// aNameList; players beyond the last row are ranked but not shown.
  void CalculateRank(SceneObject* aNameList, int pWinningTeam, int& aPlayerPoints,
                     std::vector<PlayerProfile*>& aPlayerList, int& aPlayerRank);
  /// "1st", "2nd", "3rd", then "4th", ... "11th", "12th", ... "21th".
  static std::string RankStringSetter(int pRank);
  /// Adds pMultiplier to the persisted trophies and coins, sets the level to 1, refreshes the
  /// practice screen (the end of the first-run tutorial).
  void AddTrophyCoins(int pMultiplier) override;
  Routine ShowLeaderBoards();

  // ---- Screens and scene changes ----
  void StartLeagueGame();
  void StartDeathMatchGame();
  void StartOneVOneGame();
  void GoToMainMenu() override;
  /// Loads the active scene again: a new match in the same mode.
  void ReloadScene();
  void UpdatePlayerPoints() override;
  void AddTeamPoint(int pTeam) override;
  void ShowHumanPoints(int pPoints) override;
  void ShowHumanHits(int pHits) override;
  /// 1 shows the top-down interface, anything else the score board; nothing in practice.
  void SwitchUI(int pId) override;
  void OpenStore();
  void CloseStore();
  void GameType();
  void DeactivateUIForIpad();
  /// Pulses the highlighted areas and fills the statistics, coins, trophies and level; the
  /// coins and trophies a match just earned fly in to their counters, which count up to them.
  void PracticeGameUISet() override;
  /// Icons fly from the middle of the screen into pCounter's icon, then the label counts from
  /// pFrom to pTo (a loss of trophies only counts down).
  Routine RewardsToCounter(Ref<Text> pCounter, int pFrom, int pTo);
  /// The tablet layout, when the screen's aspect lies strictly between 1.2 and 1.35.
  void ChangeCameraPerspective();
  static bool IsTabletAspect(int pWidth, int pHeight);
  Routine BounceRoutine(Ref<RectTransform> pArea);

  void Awake() override;
  void Start() override;

  static void DescribeFields(FieldTable<UIManager>& pTable);

 private:
  void StartMode(GameModeHandler::GameMode pMode);
  bool mEnding = false;
};

}  // namespace vx
