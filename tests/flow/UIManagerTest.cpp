// The end of a match and the screens around it: game over once per scene and what it hides, shows
// and pays, the ranking and its rows, the leaderboard routine, the scene changes, the tablet
// layout, the practice screen, and the small screen operations.
#include "flow/UIManager.h"

#include <gtest/gtest.h>

#include <functional>

#include <limits>

#include "flow/FlowFixture.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/runtime/SceneManager.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;
using Channel = AudioManager::AudioSourceIDs;

class UIManagerTest : public test::FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // The end music and the applause are registered here, ahead of any match, so that LastSound
    // can name them once GameOver has played them.
    for (auto [aSound, aChannel] : {std::pair{SoundId::EndMusic, Channel::Music}, std::pair{SoundId::Applause, Channel::Audience}})
      mAudio->mSounds.push_back({"sound", aSound, aChannel, AudioClip::Find(ClipName(aSound))});
  }
  /// A match of pBlue against pRed in pMode, screens and all, one frame in.
  void Begin(GameMode pMode, int pBlue = 2, int pRed = 2) {
    // The mode is set before the scene is built, so whatever reads it during the build or the
    // first frame already sees the mode of this match.
    GameModeHandler::SetGameMode(pMode);
    AddScreens();
    AddTeams(pBlue, pRed);
    Build();
    Frames(1);
  }
  // Reads the persisted balance, not the text of a label, so a payment counts here when it has
  // reached the settings.
  static int Coins() { return PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs); }
  SceneObject& Rows() { return *Obj("/ResultsCanvas/Leaderboard/Panel/Scroll View/Viewport/NameDisplay"); }
  // pRow counts from zero, so the player ranked second is in row 1.
  std::string RowText(std::size_t pRow, const char* pChild) {
    return Rows().GetChild(pRow)->FindChild(pChild)->GetComponent<Text>()->GetText();
  }
  /// Sets the points of the players by id.
  void Points(std::initializer_list<std::pair<int, int>> pPoints) {
    // Ids are not places in the roster: with two Blue and three Red players they are 0, 1, 5, 6
    // and 7. Players left out of the list keep the points they had.
    for (auto [aId, aPoints] : pPoints) P(aId).mPlayerPoints = aPoints;
  }
  std::vector<int> RankedIds() const { return mUi->mRanking; }
};

TEST_F(UIManagerTest, GameOverHidesTheCourtShowsTheWinnerAndPaysOncePerScene) {
  Begin(GameMode::LeagueMode);
  Points({{0, 3}});
  // The pointer and the clock are switched on first, so finding them off afterwards is the work of
  // GameOver and not their starting state.
  mFx->mPointerParent->SetActive(true);
  mTimer->mTimerParent->SetActive(true);
  const int aBefore = Coins();
  mUi->GameOver(0);

  EXPECT_TRUE(mUi->mGameOver);
  for (const Body& b : mBodies) EXPECT_FALSE(b.mObject->ActiveSelf());
  for (const Ball& b : mBallParts) EXPECT_FALSE(b.mObject->ActiveSelf());
  EXPECT_TRUE(Shown("/ResultsCanvas/GameOverSign"));
  EXPECT_EQ(mUi->mTextGameOverText->GetChild(0)->GetComponent<Image>()->GetSprite(), mUi->mBlueWonImage);
  EXPECT_EQ(mUi->mGameOverCaption->GetText(), "BLUE TEAM WINS!");
  EXPECT_FALSE(mPowerButtons->ActiveSelf());
  EXPECT_FALSE(mTimer->mTimerParent->ActiveSelf());
  EXPECT_FALSE(mFx->mPointerParent->ActiveSelf());
  EXPECT_EQ(LastSound(Channel::Music), "EndMusic");
  EXPECT_EQ(LastSound(Channel::Audience), "Applause");
  EXPECT_EQ(mUi->mWinningTeam, 0);
  // A win pays 40 to 59 coins, and the three points set above add 3 x 12 = 36, so the reward lies
  // between 76 and 95.
  EXPECT_GE(mUi->mRewardedCoins, 40 + 36);
  EXPECT_LE(mUi->mRewardedCoins, 59 + 36);
  EXPECT_EQ(Coins(), aBefore + mUi->mRewardedCoins);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchWins), 1);
  Seconds(1.05f);
  EXPECT_FLOAT_EQ(mUi->mTextGameOverText->GetTransform().LocalScale().x, 1.0f) << "the sign grows into view";

  // A second end in the same scene changes nothing: no second payment, no second result.
  const int aPaid = mUi->mRewardedCoins;
  // Both ways to end a match are tried with the other team as winner. The match is a league one,
  // where RoundOver would otherwise end it, so it is the earlier end that holds both calls back.
  mUi->GameOver(1);
  mUi->RoundOver(1);
  EXPECT_EQ(mUi->mWinningTeam, 0);
  EXPECT_EQ(mUi->mRewardedCoins, aPaid);
  EXPECT_EQ(Coins(), aBefore + aPaid);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchWins), 1);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchesLost), 0);
  EXPECT_EQ(mUi->mTextGameOverText->GetChild(0)->GetComponent<Image>()->GetSprite(), mUi->mBlueWonImage);
}

TEST_F(UIManagerTest, ARedWinShowsRedsPictureBooesAndRecordsTheLoss) {
  // The winner given below is Red while the human player is Blue, so the same call that shows
  // Red's picture must count a loss and leave the wins at zero.
  Begin(GameMode::OneVOneMode);
  mUi->GameOver(1);
  EXPECT_EQ(mUi->mTextGameOverText->GetChild(0)->GetComponent<Image>()->GetSprite(), mUi->mRedWonImage);
  EXPECT_EQ(mUi->mGameOverCaption->GetText(), "RED TEAM WINS!");
  EXPECT_EQ(LastSound(Channel::Audience), "Boo");
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchesLost), 1);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchWins), 0);
}

// A kill at any moment of the end of a match leaves all of its records or none: wins and losses,
// coins and the ranked history go to disk in one transaction.
TEST_F(UIManagerTest, TheMatchsRecordsLandInOneTransaction) {
  Begin(GameMode::LeagueMode);
  Points({{0, 2}});
  const std::filesystem::path aFile = Folder() / "settings.db";
  SettingsStore::Instance().SetInt("Marker", 1);  // restarts a log the scene load folded in
  // Counted after the marker is written, so the difference measured below is made up of the
  // commits of GameOver alone.
  const int aBefore = test::StoreTestFolder::WalCommits(aFile);
  mUi->GameOver(1);
  EXPECT_EQ(test::StoreTestFolder::WalCommits(aFile), aBefore + 1);
  // A second store opened on the same file reads what was committed, not what the running store
  // may still hold in memory.
  SettingsStore aDisk(aFile);
  EXPECT_EQ(aDisk.GetInt(PlayerPrefHandler::mMatchesPlayed), 1);
  EXPECT_EQ(aDisk.GetInt(PlayerPrefHandler::mMatchesLost), 1);
  EXPECT_EQ(aDisk.GetInt(PlayerPrefHandler::mPlayerCoinPrefs), mUi->mRewardedCoins);
  EXPECT_TRUE(aDisk.HasKey(std::string(PlayerPrefHandler::mLastRankPrefix) + "2"));
}

TEST_F(UIManagerTest, CoinsComeFromTheResultsRangePlusTwelvePerPositivePoint) {
  struct Case {
    bool mVictory;
    int mPoints;
    int mLowest, mHighest;
  };
  // Worked out from 40 to 59 for a win and 8 to 17 for a loss, plus 12 for every point above zero.
  // A loss with 3 points gives 8 + 36 = 44 up to 17 + 36 = 53. With -2 points a win still pays 40
  // to 59, so points below zero cost nothing.
  const Case kCases[] = {
      {true, 3, 76, 95}, {false, 3, 44, 53}, {true, -2, 40, 59}, {false, 0, 8, 17}, {true, 1, 52, 71},
  };
  Begin(GameMode::LeagueMode);
  for (const Case& c : kCases) {
    P(0).mPlayerPoints = c.mPoints;
    // Starting from the opposite extremes lets the first payment set both values.
    int aLowest = std::numeric_limits<int>::max(), aHighest = std::numeric_limits<int>::min();
    // Both ends of the range must turn up, not just values within it. If the draws are even, the
    // chance that 400 of them miss one given end of the 20 winning amounts is (19/20)^400, about
    // one in a billion.
    for (int i = 0; i < 400; ++i) {
      // Read anew for every payment, because the balance keeps growing through the loop.
      const int aBefore = Coins();
      const int aPaid = mUi->HandleRewards(c.mVictory);
      ASSERT_EQ(Coins(), aBefore + aPaid) << "the payment is added to the persisted coins";
      aLowest = std::min(aLowest, aPaid);
      aHighest = std::max(aHighest, aPaid);
    }
    EXPECT_EQ(aLowest, c.mLowest) << "victory " << c.mVictory << ", points " << c.mPoints;
    EXPECT_EQ(aHighest, c.mHighest) << "victory " << c.mVictory << ", points " << c.mPoints;
  }
}

TEST_F(UIManagerTest, RankingIsByPointsWithTiesInRosterOrderAndFillsTheRows) {
  Begin(GameMode::LeagueMode, 2, 3);  // ids 0, 1 (Blue), 5, 6, 7 (Red)
  // Two ties: ids 1 and 6 have 2 points, ids 0 and 5 have 1. The roster runs 0, 1, 5, 6, 7, so 1
  // goes before 6 and 0 before 5, with 7 last. That puts the human player third, in row 2.
  Points({{0, 1}, {1, 2}, {5, 1}, {6, 2}, {7, 0}});
  P(0).mPlayerKillPoints = 4;
  P(0).mPlayerHitPoints = 3;
  // Neither result can be -1 here, so a value that CalculateRank failed to write would show.
  int aPoints = -1, aRank = -1;
  std::vector<Profile*> aList;
  mUi->CalculateRank(&Rows(), 0, aPoints, aList, aRank);

  std::vector<int> aIds;
  for (const Profile* p : aList) aIds.push_back(p->mPlayerID);
  EXPECT_EQ(aIds, (std::vector<int>{1, 6, 0, 5, 7})) << "equal points keep the roster's order, the human player first";
  EXPECT_EQ(aRank, 3);
  EXPECT_EQ(aPoints, 1);
  // CalculateRank also remembers the human player's row in mPlayerPanelDisplay: third place is
  // child 2.
  EXPECT_EQ(mUi->mPlayerPanelDisplay.Get(), Rows().GetChild(2)->GetComponent<RectTransform>());
  const char* kRanks[] = {"1st", "2nd", "3rd", "4th", "5th"};
  for (std::size_t i = 0; i < aList.size(); ++i) {
    EXPECT_EQ(RowText(i, "Rank"), kRanks[i]);
    EXPECT_EQ(RowText(i, "Name"), PseudoNetworkScript::ShownName(aList[i]->mName, aList[i]->mPlayerID));
    EXPECT_EQ(RowText(i, "Points"), std::to_string(aList[i]->mPlayerPoints));
    EXPECT_EQ(Rows().GetChild(i)->FindChild("Flag")->GetComponent<Image>()->GetColor(), aList[i]->mTeamColor);
  }
  // The Kills column takes mPlayerKillPoints and the Deaths column takes mPlayerHitPoints. The
  // values 4 and 3 differ, so swapped columns would fail.
  EXPECT_EQ(RowText(2, "Kills"), "4");
  EXPECT_EQ(RowText(2, "Deaths"), "3");
  const Text& aHumanName = *Rows().GetChild(2)->FindChild("Name")->GetComponent<Text>();
  // Bold, underline and the player's own colour set the human player's name apart; the bot's name
  // checked below has no underline.
  EXPECT_TRUE(aHumanName.mBold && aHumanName.mUnderline);
  EXPECT_EQ(aHumanName.GetColor(), P(0).mPlayerColor);
  const Text& aBotName = *Rows().GetChild(0)->FindChild("Name")->GetComponent<Text>();
  EXPECT_FALSE(aBotName.mUnderline);
  // The human player's rank goes into the persisted statistics.
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchesPlayed), 1);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(std::string(PlayerPrefHandler::mLastRankPrefix) + "2"), 3);
  // The stored count is the length of the whole ranking, two Blue and three Red, so it includes
  // the human player.
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(std::string(PlayerPrefHandler::mBotCountPrefix) + "2"), 5);
}

TEST_F(UIManagerTest, PlayersBeyondTheLastRowAreRankedButNotShown) {
  Begin(GameMode::LeagueMode, 2, 3);
  // The order by points is 5, 1, 7, 6, 0. With three rows, ids 5, 1 and 7 are shown, while 6 and
  // the human player fall outside.
  Points({{0, -1}, {1, 2}, {5, 3}, {6, 0}, {7, 1}});  // the human player comes last
  // A short list built by hand, with children named like those in the template's rows, because
  // CalculateRank fills a row by the names of its children.
  SceneObject& aRows = GetScene().CreateObject("ThreeRows");
  for (int i = 0; i < 3; ++i) {
    SceneObject& aRow = GetScene().CreateObject("Row", &aRows);
    for (const char* aName : {"Rank", "Name", "Points", "Kills", "Deaths"}) GetScene().CreateObject(aName, &aRow).AddComponent<Text>();
    GetScene().CreateObject("Flag", &aRow).AddComponent<Image>();
  }
  int aPoints = -1, aRank = -1;
  std::vector<Profile*> aList;
  mUi->CalculateRank(&aRows, 1, aPoints, aList, aRank);
  EXPECT_EQ(aList.size(), 5u) << "everybody is ranked";
  EXPECT_EQ(aRank, 0) << "the human player has no row";
  // The player's real points are -1, the same as the starting value of aPoints. The 0 is therefore
  // written by CalculateRank and means that no row was found for the player.
  EXPECT_EQ(aPoints, 0);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchesPlayed), 0) << "no average rank without a row";
  EXPECT_EQ(aRows.GetChild(0)->FindChild("Points")->GetComponent<Text>()->GetText(), "3");
  EXPECT_EQ(aRows.GetChild(2)->FindChild("Rank")->GetComponent<Text>()->GetText(), "3rd");
}

TEST_F(UIManagerTest, RankTextsTakeStNdRdForOneTwoThreeAndThOtherwise) {
  const std::pair<int, const char*> kCases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},  {10, "10th"},
                                                {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21th"}, {22, "22th"}};
  for (auto [aRank, aText] : kCases) EXPECT_EQ(UIManager::RankStringSetter(aRank), aText);
}

TEST_F(UIManagerTest, RoundOverEndsOnlyALeagueMatch) {
  Begin(GameMode::DeathMatchMode);
  mUi->RoundOver(1);
  EXPECT_FALSE(mUi->mGameOver) << "out players come back in a death match";
  // The mode changes within the same scene. The ignored call above left mGameOver false, so this
  // second RoundOver can still end the match.
  GameModeHandler::SetGameMode(GameMode::LeagueMode);
  mUi->RoundOver(1);
  EXPECT_TRUE(mUi->mGameOver);
  EXPECT_EQ(mUi->mWinningTeam, 1);
  EXPECT_EQ(mUi->mEndReason, "eliminated");
}

// One result to show on the leaderboard: the mode and the winning team go in, and whether
// fireworks and the card panel appear is expected out.
struct BoardCase {
  GameMode mMode;
  int mWinner;
  bool mFireworks;
  bool mCards;
};

class UIManagerBoardTest : public UIManagerTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(UIManagerBoardTest, LeaderboardComesThreeSecondsAfterTheSignThenItsRowsOneByOne) {
  const BoardCase c = GetParam();
  Begin(c.mMode, 2, 3);
  // Sorted by points this gives 6, 0, 1, 5, 7, so the human player with 2 points takes second
  // place.
  Points({{0, 2}, {1, 1}, {5, 0}, {6, 3}, {7, -1}});
  mJoystick->SetActive(true);
  mUi->GameOver(c.mWinner);
  // Taken in the same frame as the end of the match, so the times below count from the moment the
  // sign appears.
  const double t0 = Time::GameTime();
  EXPECT_FALSE(mJoystick->ActiveSelf());
  // The order is fixed inside the GameOver call, with no frame run in between; the leaderboard's
  // later steps only reveal it.
  EXPECT_EQ(RankedIds(), (std::vector<int>{6, 0, 1, 5, 7})) << "ranked at once";
  EXPECT_EQ(mUi->mPlayerPlace, 2);

  Seconds(2.9f);
  EXPECT_TRUE(Shown("/ResultsCanvas/GameOverSign"));
  EXPECT_FALSE(Shown("/ResultsCanvas/Leaderboard"));
  EXPECT_FALSE(Shown("/ResultsCanvas/CardPanel"));
  // Times are counted from the end of the match and cannot be negative, so -1 is free to mark a
  // row that has not been seen yet.
  std::vector<double> aRowShown(10, -1);
  // The ten-second limit ends the loop if the leaderboard never finishes; the ASSERT after it then
  // reports the failure instead of the test hanging.
  while (!mUi->mLeaderboardShown && Time::GameTime() < t0 + 10) {
    Frames(1);
    for (std::size_t i = 0; i < 10; ++i)
      if (aRowShown[i] < 0 && Rows().GetChild(i)->ActiveInHierarchy()) aRowShown[i] = Time::GameTime() - t0;
    if (Time::GameTime() - t0 < 3.01) {
      // Checked on every frame around the three-second mark: hidden before it, shown from it on.
      // The small margin absorbs rounding in the summed frame times.
      EXPECT_EQ(Shown("/ResultsCanvas/Leaderboard"), Time::GameTime() - t0 >= 3 - 1e-6);
    }
  }
  ASSERT_TRUE(mUi->mLeaderboardShown);
  EXPECT_FALSE(Shown("/ResultsCanvas/GameOverSign"));
  EXPECT_TRUE(Shown("/ResultsCanvas/Leaderboard"));
  EXPECT_EQ(Shown("/ResultsCanvas/CardPanel"), c.mCards);
  EXPECT_EQ(mUi->mFireWorks->ActiveSelf(), c.mFireworks);
  if (c.mFireworks) {
    for (std::size_t i = 0; i < mUi->mFireWorks->ChildCount(); ++i)
      EXPECT_TRUE(mUi->mFireWorks->GetChild(i)->GetComponent<ParticleEffect>()->IsEmitting());
  }
  // Rows follow one another 0.3 seconds apart: row 0 at 3.0, row 1 at 3.3, row 4 at 4.2. The
  // tolerance leaves room for a reveal that lands on the next frame.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(aRowShown[i], 3.0 + 0.3 * static_cast<double>(i), 0.04) << "row " << i;
  // The list has ten rows for five players, and the spare ones must keep their mark of -1.
  for (std::size_t i = 5; i < 10; ++i) EXPECT_LT(aRowShown[i], 0) << "row " << i << " has nobody";
  EXPECT_EQ(RowText(1, "Name"), "You");
  // A row becomes active before it has reached its full size, so the last one is given time to
  // grow before the scales are read.
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(Rows().GetChild(4)->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(Obj("/ResultsCanvas/Leaderboard/Panel")->GetTransform().LocalScale().x, 1.0f);

  // The result went to analytics with the result's status.
  const std::string aStatus = c.mWinner == 0 ? "complete" : "fail";
  int aFound = 0;
  // value() gives an empty string for a field that an event lacks, so events of other kinds pass
  // through the conditions without a match.
  for (const auto& e : Events()) {
    if (e.value("progression02", "") == "GameMode" && e.contains("progression03")) {
      EXPECT_EQ(e["status"], aStatus);
      EXPECT_EQ(e["score"], 2);
      ++aFound;
    }
    if (e.value("progression03", "") == "Played") {
      EXPECT_EQ(e["progression02"], "BotLevel" + std::to_string(mDifficulty->mLastLevel));
      EXPECT_EQ(e["status"], aStatus);
      ++aFound;
    }
    if (e.value("progression02", "") == "Rank" && e["status"] == "complete") {
      EXPECT_EQ(e["score"], 2);
      ++aFound;
    }
  }
  // One event is expected from each of the three branches: the result for the mode, the one for
  // the bot level and the completed rank.
  EXPECT_EQ(aFound, 3);
}

// Fireworks go with every win by team 0 and with no loss. The cards need more: a win in a league
// or one-against-one match shows them, a win in a death match does not.
INSTANTIATE_TEST_SUITE_P(Results, UIManagerBoardTest,
                         ::testing::Values(BoardCase{GameMode::LeagueMode, 0, true, true},
                                           BoardCase{GameMode::DeathMatchMode, 0, true, false},
                                           BoardCase{GameMode::LeagueMode, 1, false, false},
                                           BoardCase{GameMode::OneVOneMode, 1, false, false},
                                           BoardCase{GameMode::OneVOneMode, 0, true, true}));

TEST_F(UIManagerTest, LeaderboardScrollsTheHumanPlayersRowIntoView) {
  Begin(GameMode::DeathMatchMode, 5, 5);
  // Everyone else has 1 point, so -5 puts the human player last of ten, in a row that has to be
  // scrolled to.
  for (Profile& p : mRoster->mPlayerProfiles) p.mPlayerPoints = p.mPlayerID == 0 ? -5 : 1;
  mUi->GameOver(1);
  // Three seconds of the sign, ten rows at 0.3 seconds each and half a second to settle: 6.5
  // seconds in all.
  Seconds(3 + 0.3f * 10 + 0.5f);
  ASSERT_TRUE(mUi->mLeaderboardShown);
  EXPECT_EQ(mUi->mPlayerPlace, 10);
  const RectTransform& aRow = *Rows().GetChild(9)->GetComponent<RectTransform>();
  const float aViewport = Obj("/ResultsCanvas/Leaderboard/Panel/Scroll View/Viewport")->GetComponent<RectTransform>()->Size().y;
  const float aY = aRow.AnchoredPosition().y;
  // Rows lower in the list have a more negative y, and the list moves up to meet them. With a
  // viewport 400 high and a row at -900, the list goes to -(-900 + 200) = 700, which leaves the
  // row at -200, half way down the viewport.
  EXPECT_NEAR(Rows().GetTransform().LocalPosition().y, -(aY + aViewport / 2), 0.01);
  // The moved row is inside the viewport on screen.
  const Rect aView = Obj("/ResultsCanvas/Leaderboard/Panel/Scroll View/Viewport")->GetComponent<RectTransform>()->GetScreenRect();
  EXPECT_TRUE(aView.Contains(aRow.GetScreenRect().Center()));
}

TEST_F(UIManagerTest, LeaderboardStaysPutWhenTheHumanPlayersRowIsInView) {
  Begin(GameMode::DeathMatchMode, 5, 5);
  P(0).mPlayerPoints = 9;
  mUi->GameOver(0);
  Seconds(3 + 0.3f * 10 + 0.5f);
  ASSERT_TRUE(mUi->mLeaderboardShown);
  EXPECT_EQ(mUi->mPlayerPlace, 1);
  // First place is in view from the start, so the list must not have moved at all.
  EXPECT_FLOAT_EQ(Rows().GetTransform().LocalPosition().y, 0);
}

// One way to change scenes: the UIManager method to call, the mode before it, then the mode, build
// index and start event expected after it.
struct SceneCase {
  const char* mName;
  void (UIManager::*mCall)();
  GameMode mStartMode;
  GameMode mMode;
  int mIndex;
  bool mAnalytics;
};

class UIManagerSceneTest : public UIManagerTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(UIManagerSceneTest, ModeButtonsMainMenuAndReplayLoadTheirScene) {
  const SceneCase& c = GetParam();
  SceneManager& aScenes = SceneManager::Instance();
  // The position in this list is the build index: test is 0, play is 1 and menu is 2. The builder
  // below makes an empty scene for an entry, so no scene content has to be loaded.
  aScenes.SetBuildList({{"test", ""}, {"play", ""}, {"menu", ""}});
  aScenes.SetBuilder([](const SceneManager::Entry& e, int pIndex) { return std::make_unique<Scene>(e.mName, pIndex); });
  mUi->mPlayeSceneBuildIndex = 1;
  mUi->mPracticSceneBuildIndex = 2;
  Begin(c.mStartMode);
  std::invoke(c.mCall, mUi);
  EXPECT_EQ(GameModeHandler::mGameMode, c.mMode);
  // The mode changes at once, while the scene follows later. The new scene can therefore rely on
  // the mode when it is built.
  EXPECT_EQ(aScenes.ActiveScene()->BuildIndex(), 0) << "the load is asynchronous";
  Frames(2);
  // The scene that mUi belonged to has been replaced by now, so the checks from here on ask the
  // scene manager and the event log instead.
  EXPECT_EQ(aScenes.ActiveScene()->BuildIndex(), c.mIndex);
  int aStarts = 0;
  // Each comparison adds 0 or 1, so the sum is the number of start events for a mode.
  for (const auto& e : Events()) aStarts += e["status"] == "start" && e.value("progression02", "") == "GameMode";
  EXPECT_EQ(aStarts, c.mAnalytics ? 1 : 0);
}

// Mode buttons start from practice and the menu from a league match, so the change of mode can be
// seen. Replay keeps its mode and loads index 0, the scene it started in.
INSTANTIATE_TEST_SUITE_P(
    Changes, UIManagerSceneTest,
    ::testing::Values(SceneCase{"league", &UIManager::StartLeagueGame, GameMode::PracticeMode, GameMode::LeagueMode, 1, true},
                      SceneCase{"death", &UIManager::StartDeathMatchGame, GameMode::PracticeMode, GameMode::DeathMatchMode, 1, true},
                      SceneCase{"1v1", &UIManager::StartOneVOneGame, GameMode::PracticeMode, GameMode::OneVOneMode, 1, true},
                      SceneCase{"menu", &UIManager::GoToMainMenu, GameMode::LeagueMode, GameMode::PracticeMode, 2, false},
                      SceneCase{"replay", &UIManager::ReloadScene, GameMode::DeathMatchMode, GameMode::DeathMatchMode, 0, false}),
    [](const auto& pInfo) { return std::string(pInfo.param.mName == std::string("1v1") ? "one_v_one" : pInfo.param.mName); });

TEST_F(UIManagerTest, TabletLayoutOnlyForAspectsStrictlyBetweenOnePointTwoAndOnePointThreeFive) {
  struct Case {
    int mWidth, mHeight;
    bool mTablet;
  };
  // Width over height: 2048 x 1536 and 1024 x 768 give 1.333 and 1250 x 1000 gives 1.25, all
  // between the limits. 1200 x 1000 and 1350 x 1000 are exactly 1.2 and 1.35 and must not count as
  // tablets.
  const Case kCases[] = {{2048, 1536, true}, {1024, 768, true}, {1250, 1000, true},  {1920, 1080, false},
                         {2160, 1440, false}, {1200, 1000, false}, {1350, 1000, false}, {1000, 1000, false}};
  GameModeHandler::SetGameMode(GameMode::PracticeMode);
  AddScreens();
  SceneLoader::Instantiate("templates/ui/MainMenu.json", GetScene(), nullptr);
  auto MakeCamera = [this](const char* pName) { return &GetScene().CreateObject(pName).AddComponent<Camera>(); };
  mUi->mMainCamera = MakeCamera("Main");
  mUi->mTopViewCamera = MakeCamera("Top");
  mUi->mSideViewCameraLeft = MakeCamera("Left");
  mUi->mSideViewCameraRight = MakeCamera("Right");
  mUi->mPlayButton = Get<RectTransform>("/MenuCanvas/PlayButton");
  mUi->mPlayLabel = Get<RectTransform>("/MenuCanvas/PlayLabel");
  Build();
  // The starting positions are kept both to put the parts back before every case and to tell
  // whether they moved.
  const Vec2 aButton = mUi->mPlayButton->AnchoredPosition(), aLabel = mUi->mPlayLabel->AnchoredPosition();
  const Vec2 aTopDown = Get<RectTransform>("/MatchHud/TopDownUI")->AnchoredPosition();
  for (GameMode aMode : {GameMode::PracticeMode, GameMode::DeathMatchMode}) {
    GameModeHandler::SetGameMode(aMode);
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.mWidth << "x" << c.mHeight << " mode " << static_cast<int>(aMode));
      Screen::SetSize(c.mWidth, c.mHeight);
      Transform& aMain = mUi->mMainCamera->GetTransform();
      // Everything the layout may touch is put back first. A tablet case leaves the camera moved
      // and the side views off, and the wide screen tested after it would otherwise inherit that
      // and fail.
      aMain.SetPosition({1, 2, 3});
      aMain.SetLocalEulerAngles({0, 0, 0});
      mUi->mTopViewCamera->SetFieldOfView(55);
      mUi->mIpadMode = false;
      mUi->mSideViewCameraLeft->GetObject().SetActive(true);
      mUi->mSideViewCameraRight->GetObject().SetActive(true);
      mUi->mPlayButton->SetAnchoredPosition(aButton);
      mUi->mPlayLabel->SetAnchoredPosition(aLabel);
      Get<RectTransform>("/MatchHud/TopDownUI")->SetAnchoredPosition(aTopDown);

      mUi->ChangeCameraPerspective();
      EXPECT_EQ(mUi->mIpadMode, c.mTablet);
      EXPECT_EQ(UIManager::IsTabletAspect(c.mWidth, c.mHeight), c.mTablet);
      EXPECT_EQ(mUi->mSideViewCameraLeft->GetObject().ActiveSelf(), !c.mTablet);
      EXPECT_EQ(mUi->mSideViewCameraRight->GetObject().ActiveSelf(), !c.mTablet);
      if (c.mTablet) {
        EXPECT_NEAR((aMain.Position() - Vec3{6.89f, 7.37f, 0}).Length(), 0, 1e-4);
        const Vec3 aEuler = aMain.LocalEulerAngles();
        EXPECT_NEAR(aEuler.x, 37.8f, 1e-3);
        // The same turn can be reported as -90 or as 270 degrees. Adding 360 and taking the
        // remainder makes both 270.
        EXPECT_NEAR(std::fmod(aEuler.y + 360.0f, 360.0f), 270.0f, 1e-3);
        EXPECT_FLOAT_EQ(mUi->mTopViewCamera->FieldOfView(), 70);
        EXPECT_FLOAT_EQ(Get<RectTransform>("/MatchHud/TopDownUI")->AnchoredPosition().y, -140);
        // Only the height of the panel changes; its sideways place is kept.
        EXPECT_FLOAT_EQ(Get<RectTransform>("/MatchHud/TopDownUI")->AnchoredPosition().x, aTopDown.x);
      } else {
        EXPECT_NEAR((aMain.Position() - Vec3{1, 2, 3}).Length(), 0, 1e-4);
        EXPECT_FLOAT_EQ(mUi->mTopViewCamera->FieldOfView(), 55);
      }
      // The play button and its label belong to the menu, so they move for a tablet in practice
      // mode and stay put in a match, whatever the screen.
      const bool aMenuMoves = c.mTablet && aMode == GameMode::PracticeMode;
      EXPECT_FLOAT_EQ(mUi->mPlayButton->AnchoredPosition().y, aMenuMoves ? -100 : aButton.y);
      EXPECT_FLOAT_EQ(mUi->mPlayLabel->AnchoredPosition().y, aMenuMoves ? 0 : aLabel.y);
      EXPECT_FLOAT_EQ(mUi->mPlayButton->AnchoredPosition().x, aButton.x);
    }
  }
  // The screen size is shared by the whole process and would outlast this test, so it is set to a
  // usual wide one again.
  Screen::SetSize(1280, 720);
}

TEST_F(UIManagerTest, PracticeScreenShowsThePersistedRecords) {
  // The records go into the store before the scene is built, because the screen reads them when it
  // first runs.
  SettingsStore& s = SettingsStore::Instance();
  s.SetFloat(PlayerPrefHandler::mAverageRankId, 3.456f);
  s.SetFloat(PlayerPrefHandler::mKillDeathRatioId, std::numeric_limits<float>::infinity());
  s.SetFloat(PlayerPrefHandler::mWinLossRatioId, 0.5f);
  s.SetInt(PlayerPrefHandler::mPlayerKills, 12);
  s.SetInt(PlayerPrefHandler::mMatchesPlayed, 4);
  s.SetInt(PlayerPrefHandler::mMatchWins, 3);
  s.SetInt(PlayerPrefHandler::mPlayerCoinPrefs, 250);
  s.SetInt(PlayerPrefHandler::mTrophies, 40);
  s.SetInt(PlayerPrefHandler::mPlayerLevel, 2);
  GameModeHandler::SetGameMode(GameMode::PracticeMode);
  SceneLoader::Instantiate("templates/ui/MainMenu.json", GetScene(), nullptr);
  const std::string M = "/MenuCanvas/StatsPanel/";
  // The order of this list decides which record lands in which label: average rank, kills to
  // deaths, wins to losses, then matches played, kills and matches won.
  mUi->mPlayerStatInfo = {Get<Text>(M + "AverageRank/Value"), Get<Text>(M + "KDRatio/Value"), Get<Text>(M + "WLRatio/Value"),
                          Get<Text>(M + "PlayedCount/Value"), Get<Text>(M + "KillCount/Value"), Get<Text>(M + "WonCount/Value")};
  mUi->mPlayerCoins = Get<Text>("/MenuCanvas/Coins/Value");
  mUi->mPlayerTrophies = Get<Text>("/MenuCanvas/Trophies/Value");
  mUi->mPlayerLevel = nullptr;  // a label may be absent
  for (const char* b : {"LeagueButton", "DeathMatchButton", "OneVOneButton"})
    mUi->mHighlightedAreas.push_back(Get<RectTransform>(std::string("/MenuCanvas/PlayButton/") + b));
  Build();
  Frames(1);  // the screen fills itself when it first runs
  // Ratios are shown with two decimals, so 3.456 becomes 3.46 and 0.5 becomes 0.50. An infinite
  // ratio gets the infinity sign instead of digits.
  const std::pair<const char*, const char*> kShown[] = {{"AverageRank", "3.46"}, {"KDRatio", "\u221E"}, {"WLRatio", "0.50"},
                                                        {"PlayedCount", "4"},    {"KillCount", "12"},    {"WonCount", "3"}};
  for (auto [aLabel, aText] : kShown) EXPECT_EQ(Get<Text>(M + aLabel + "/Value")->GetText(), aText) << aLabel;
  EXPECT_EQ(mUi->mPlayerCoins->GetText(), "250");
  EXPECT_EQ(mUi->mPlayerTrophies->GetText(), "40");
  EXPECT_EQ(Get<Text>("/MenuCanvas/LevelBadge/Value")->GetText(), "0") << "the template's own text stays";

  // The highlighted areas pulse about their own scale; a second call starts a second pulse each.
  SceneObject& aLeague = *Obj("/MenuCanvas/PlayButton/LeagueButton");
  Seconds(0.5f);
  // The pulse swings five hundredths either side of full size: largest after half a second,
  // smallest half a second later.
  EXPECT_NEAR(aLeague.GetTransform().LocalScale().x, 1.05f, 0.01f);
  Seconds(0.5f);
  EXPECT_NEAR(aLeague.GetTransform().LocalScale().x, 0.95f, 0.01f);
  const std::size_t aRunning = RoutineScheduler::RunningCount();
  mUi->PracticeGameUISet();
  // Three areas are highlighted, so the second call adds three routines and leaves the earlier
  // ones running.
  EXPECT_EQ(RoutineScheduler::RunningCount(), aRunning + 3);

  // The end of the first-run tutorial adds to both counts directly, in practice too.
  mUi->AddTrophyCoins(200);
  // The 200 is added to both stored counts: 250 becomes 450 coins and 40 becomes 240 trophies. The
  // level is not added to but written anew, from the stored 2 to 1.
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs), 450);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mTrophies), 240);
  EXPECT_EQ(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel), 1);
  EXPECT_EQ(mUi->mPlayerCoins->GetText(), "450");
}

// Back on the menu after a ranked match, the match's coins fly in and the counter counts up to
// the balance; trophies lost only count down (nothing flies); once shown, nothing flies again.
TEST_F(UIManagerTest, RewardsOfTheLastMatchFlyToTheMenusCounters) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetInt(PlayerPrefHandler::mPlayerCoinPrefs, 300);
  s.SetInt(PlayerPrefHandler::mTrophies, 190);
  // These statics carry the last match's rewards over the scene change. They are set before the
  // build, since the menu looks at them when it first runs.
  UIManager::sUnshownCoins = 70;
  UIManager::sUnshownTrophies = -10;
  GameModeHandler::SetGameMode(GameMode::PracticeMode);
  SceneLoader::Instantiate("templates/ui/MainMenu.json", GetScene(), nullptr);
  mUi->mPlayerCoins = Get<Text>("/MenuCanvas/Coins/Value");
  mUi->mPlayerTrophies = Get<Text>("/MenuCanvas/Trophies/Value");
  Build();
  Frames(1);
  // Counts the flying icons by name among the direct children of the menu canvas.
  auto aFlying = [&] {
    int n = 0;
    for (std::size_t i = 0; i < Obj("/MenuCanvas")->ChildCount(); ++i) n += Obj("/MenuCanvas")->GetChild(i)->Name() == "RewardIcon";
    return n;
  };
  // The counters begin at the balance without the last match: 300 - 70 = 230 coins, and 190 -
  // (-10) = 200 trophies.
  EXPECT_EQ(mUi->mPlayerCoins->GetText(), "230");
  EXPECT_EQ(mUi->mPlayerTrophies->GetText(), "200");
  Seconds(0.8f);
  EXPECT_EQ(aFlying(), 6) << "coins fly; a loss of trophies sends none";
  Seconds(0.9f);
  EXPECT_EQ(aFlying(), 0) << "every icon is gone once it reached the counter";
  EXPECT_EQ(mUi->mPlayerTrophies->GetText(), "190");
  Seconds(0.8f);
  EXPECT_EQ(mUi->mPlayerCoins->GetText(), "300");
  // The amount is cleared once it has been used, which is why the second call below finds nothing
  // to send and leaves the counter at 300.
  EXPECT_EQ(UIManager::sUnshownCoins, 0);
  mUi->PracticeGameUISet();
  Seconds(1.0f);
  EXPECT_EQ(aFlying(), 0);
  EXPECT_EQ(mUi->mPlayerCoins->GetText(), "300");
}

TEST_F(UIManagerTest, ScoreLabelsRoundTypeToggleAndInterfaceSwitch) {
  Begin(GameMode::DeathMatchMode);
  mUi->mRedPointsValue = 3;
  mUi->mBluePointsValue = 7;
  // One call writes both values to two sets of labels, so the scoreboard and the top-down view
  // cannot disagree.
  mUi->UpdatePlayerPoints();
  EXPECT_EQ(mUi->mTextRedPoints->GetText(), "3");
  EXPECT_EQ(mUi->mUITextRedPoints->GetText(), "3");
  EXPECT_EQ(mUi->mTextBluePoints->GetText(), "7");
  EXPECT_EQ(mUi->mUITextBluePoints->GetText(), "7");

  mUi->mGameCheck = mUi->mTextRedPoints;
  for (const char* aShown : {"Round Less", "Round Game", "Round Game"}) {
    mUi->GameType();
    EXPECT_EQ(mUi->mGameCheck->GetText(), aShown);
  }

  // In practice the switch changes nothing; in a match 1 is the top-down interface.
  mCoordinator->mPractice = true;
  mUi->SwitchUI(1);
  EXPECT_TRUE(mUi->mScoreBoard->ActiveSelf());
  EXPECT_FALSE(mUi->mTopDownUI->ActiveSelf());
  mCoordinator->mPractice = false;
  // A 1 stands between the 0 and the 2, so the interface is top-down again before 2 is tried, and
  // its switch back to the scoreboard can be seen.
  for (auto [aId, aTopDown] : {std::pair{1, true}, std::pair{0, false}, std::pair{1, true}, std::pair{2, false}}) {
    mUi->SwitchUI(aId);
    EXPECT_EQ(mUi->mTopDownUI->ActiveSelf(), aTopDown) << aId;
    EXPECT_EQ(mUi->mScoreBoard->ActiveSelf(), !aTopDown) << aId;
  }

  SceneObject& aStore = GetScene().CreateObject("Store");
  mUi->mStoreScreen = &aStore;
  // Closing comes first because the new object starts out active. The joystick always takes the
  // opposite state to the store: back when it closes, gone when it opens.
  mUi->CloseStore();
  EXPECT_FALSE(aStore.ActiveSelf());
  EXPECT_TRUE(mJoystick->ActiveSelf());
  mUi->OpenStore();
  EXPECT_TRUE(aStore.ActiveSelf());
  EXPECT_FALSE(mJoystick->ActiveSelf());
}

}  // namespace
}  // namespace vx
