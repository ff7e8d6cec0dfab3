// The matchmaking imitation: the reveal order, when each player is revealed around the human
// player's own tag, the countdown's values, the name tags, and what is hidden and brought back.
#include "flow/PseudoNetworkScript.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "platform/render/TextLabel3D.h"

namespace vx {
namespace {

using GameMode = GameModeHandler::GameMode;

class PseudoNetworkScriptTest : public test::FlowFixture {
 protected:
  /// pBlue + pRed players and a find time of exactly pT seconds; the imitation starts with pSeed.
  void Begin(int pBlue, int pRed, float pT, uint64_t pSeed, GameMode pMode = GameMode::LeagueMode) {
    GameModeHandler::SetGameMode(pMode);
    AddScreens();
    AddTeams(pBlue, pRed);
    mNetwork->mMinTime = mNetwork->mMaxTime = pT;
    Build();
    Frames(1);
    Random::Seed(pSeed);
    mNetwork->ImitateFindingPlayers();
  }
  std::size_t Tags() const {
    return mNetwork->mBlueNameDisplayPanel->ChildCount() + mNetwork->mRedNameDisplayPanel->ChildCount();
  }
  std::string Countdown() const { return mNetwork->mTimerText->GetText(); }
  /// Runs until every player is revealed; returns the game time at which each position was.
  std::vector<double> RevealTimes(std::size_t pCount) {
    std::vector<double> aTimes;
    for (int i = 0; i < 2000 && aTimes.size() < pCount; ++i) {
      Frames(1);
      while (aTimes.size() < Tags()) aTimes.push_back(Time::GameTime());
    }
    return aTimes;
  }
};

TEST_F(PseudoNetworkScriptTest, RevealOrderDrawsEachPositionAmongThePlayersLeft) {
  // Seed 99 draws 2 0 2 0 2 0 0 from ranges of 7, 6, ... 1 indices. Picking by hand from the
  // indices left: [0..6] -> 2, [0 1 3 4 5 6] -> 0, [1 3 4 5 6] -> 4, [1 3 5 6] -> 1, [3 5 6] -> 6,
  // [3 5] -> 3, [5] -> 5.
  Random::Seed(99);
  std::vector<int> aDraws;
  for (int n = 7; n >= 1; --n) aDraws.push_back(Random::Range(0, n));
  ASSERT_EQ(aDraws, (std::vector<int>{2, 0, 2, 0, 2, 0, 0})) << "the random source changed: work the order out again";
  Begin(3, 4, 2, 99);
  const std::vector<int> aExpected{2, 0, 4, 1, 6, 3, 5};
  EXPECT_EQ(mNetwork->mRevealOrder, aExpected);
  RevealTimes(7);
  // Tags go onto their team's panel in reveal order, each below the one before.
  std::vector<std::string> aBlue, aRed;
  for (int aIndex : aExpected) {
    const Profile& p = mRoster->mPlayerProfiles[static_cast<std::size_t>(aIndex)];
    (p.mTeam == 0 ? aBlue : aRed).push_back(PseudoNetworkScript::ShownName(p.mName, p.mPlayerID));
  }
  for (auto [aPanel, aNames] : {std::pair{mNetwork->mBlueNameDisplayPanel.Get(), &aBlue}, std::pair{mNetwork->mRedNameDisplayPanel.Get(), &aRed}}) {
    ASSERT_EQ(aPanel->ChildCount(), aNames->size());
    float aLastY = 1;
    for (std::size_t i = 0; i < aPanel->ChildCount(); ++i) {
      SceneObject& aTag = *aPanel->GetChild(i);
      EXPECT_EQ(aTag.FindChild("NameDisplay")->GetComponent<Text>()->GetText(), (*aNames)[i]);
      const float aY = aTag.GetComponent<RectTransform>()->AnchoredPosition().y;
      EXPECT_LT(aY, aLastY) << "tag " << i << " overlaps the one above";
      aLastY = aY;
    }
  }
  EXPECT_EQ(mNetwork->mBlueCount->GetText(), "3");
  EXPECT_EQ(mNetwork->mRedCount->GetText(), "4");
}

TEST_F(PseudoNetworkScriptTest, PlayersBeforeTheHumanComeOneAFrameThenEachAfterTheGap) {
  // Human third of six (seed 1 reveals 1 3 0 5 4 2); T = 5 so the gap D = T / (N - 1) = 1 second.
  Begin(3, 3, 5, 1);
  ASSERT_EQ(mNetwork->mRevealOrder[2], 0);
  const std::vector<double> t = RevealTimes(6);
  ASSERT_EQ(t.size(), 6u);
  const double kFrame = 1.0 / 60;
  EXPECT_NEAR(t[1] - t[0], kFrame, 1e-6);
  EXPECT_NEAR(t[2] - t[1], kFrame, 1e-6) << "the human player's own tag";
  EXPECT_NEAR(t[3] - t[2], kFrame, 1e-6) << "the next one frame after the human player";
  EXPECT_NEAR(t[4] - t[3], 1.0, 1.5 * kFrame);
  EXPECT_NEAR(t[5] - t[4], 1.0, 1.5 * kFrame);
  EXPECT_FLOAT_EQ(mNetwork->mRevealGap, 1.0f);
}

TEST_F(PseudoNetworkScriptTest, HumanFirstSpreadsTheOthersOverNMinusTwoGaps) {
  Begin(2, 3, 6, 2);  // reveals 0 3 1 4 2
  ASSERT_EQ(mNetwork->mRevealOrder[0], 0);
  const std::vector<double> t = RevealTimes(5);
  ASSERT_EQ(t.size(), 5u);
  // D = 6 / 4 = 1.5: the other four take (5 - 2) x 1.5 seconds after the first of them.
  EXPECT_NEAR(t[4] - t[1], 3 * 1.5, 0.05);
}

TEST_F(PseudoNetworkScriptTest, CountdownStartsAtTMinusDTimesThePositionAfterTheHuman) {
  struct Case {
    float mT;
    int mBlue, mRed, mHumanAt;
    uint64_t mSeed;  // a seed that reveals the human player at mHumanAt
    std::vector<std::string> mShown;
  };
  const std::vector<Case> kCases = {
      {7, 4, 4, 0, 3, {"7", "6", "5", "4", "3", "2", "1", "Starting"}},  // D = 1, starts from 6 + 1
      {6, 2, 2, 1, 4, {"3", "2", "1", "Starting"}},                      // D = 2, 6 - 2 x 2 = 2
      {3, 1, 1, 0, 3, {"1", "Starting"}},                                // two players: D = T
      {5, 2, 2, 3, 2, {}},                                               // human last: no countdown
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << "T " << k.mT << " human at " << k.mHumanAt);
    // Each case in a fresh child process: a scene runs its imitation once. The child writes what
    // went wrong down the pipe, so the failure names the values, not only an exit code.
    int aPipe[2];
    ASSERT_EQ(::pipe(aPipe), 0);
    const pid_t aChild = ::fork();
    if (aChild == 0) {
      ::close(aPipe[0]);
      Begin(k.mBlue, k.mRed, k.mT, k.mSeed);
      std::string aWrong;
      if (mNetwork->mRevealOrder.size() <= static_cast<std::size_t>(k.mHumanAt) ||
          mNetwork->mRevealOrder[static_cast<std::size_t>(k.mHumanAt)] != 0)
        aWrong += "the seed does not reveal the human player at that position; ";
      std::vector<std::string> aShown;
      std::vector<double> aAt;
      for (int i = 0; i < 60 * 14; ++i) {
        Frames(1);
        if (!Countdown().empty() && (aShown.empty() || aShown.back() != Countdown())) {
          aShown.push_back(Countdown());
          aAt.push_back(Time::GameTime());
        }
      }
      if (aShown != k.mShown) {
        aWrong += "shown:";
        for (const std::string& t : aShown) aWrong += " \"" + t + "\"";
        aWrong += "; ";
      }
      for (std::size_t i = 1; i < aAt.size(); ++i)
        if (std::abs(aAt[i] - aAt[i - 1] - 1.0) >= 0.05)
          aWrong += aShown[i] + " came " + std::to_string(aAt[i] - aAt[i - 1]) + " s after " + aShown[i - 1] + "; ";
      [[maybe_unused]] const ssize_t aWritten = ::write(aPipe[1], aWrong.data(), aWrong.size());
      ::_exit(aWrong.empty() ? 0 : 1);
    }
    ::close(aPipe[1]);
    std::string aWrong;
    char aBuffer[256];
    for (ssize_t n; (n = ::read(aPipe[0], aBuffer, sizeof aBuffer)) > 0;) aWrong.append(aBuffer, static_cast<std::size_t>(n));
    ::close(aPipe[0]);
    int aStatus = 0;
    ::waitpid(aChild, &aStatus, 0);
    EXPECT_TRUE(WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0) << aWrong << " (status " << aStatus << ")";
  }
}

TEST_F(PseudoNetworkScriptTest, HidesTheMatchUntilTheGoSignThenStartsIt) {
  GameModeHandler::SetGameMode(GameMode::DeathMatchMode);
  AddScreens();
  AddTeams(2, 2);
  // The roster and ball management start the imitation themselves.
  mRoster->mNetworkBox = mNetwork;
  mBalls->mNetworkBox = mNetwork;
  mNetwork->mMinTime = mNetwork->mMaxTime = 2;
  mTimer->mTimer = 30;
  SettingsStore::Instance().SetInt("FirstPlay", 1);  // no first-run tutorial holding the balls
  Build();
  Frames(2);
  EXPECT_FALSE(mJoystick->ActiveSelf());
  EXPECT_FALSE(mPowerButtons->ActiveSelf());
  EXPECT_TRUE(Shown("/FindingCanvas/FindingBox"));
  for (const char* aPath : {"/MatchHud/ScoreBoard", "/MatchHud/PlayerPanel", "/MatchHud/TopDownUI"}) EXPECT_FALSE(Shown(aPath)) << aPath;
  for (const Ball& b : mBallParts) EXPECT_FALSE(b.mObject->ActiveSelf());
  for (const Profile& p : mRoster->mPlayerProfiles) {
    if (p.mBotMovement) { EXPECT_FALSE(p.mBotMovement->Enabled() || p.mBotShooting->Enabled()); }
  }

  RevealTimes(4);
  for (const Profile& p : mRoster->mPlayerProfiles) EXPECT_TRUE(p.mPlayer->ActiveSelf()) << "revealed with its tag";
  // The human player's tag is the nameless player's "You" in the player's colour.
  SceneObject* aHumanTag = nullptr;
  for (std::size_t i = 0; i < mNetwork->mBlueNameDisplayPanel->ChildCount(); ++i)
    if (mNetwork->mBlueNameDisplayPanel->GetChild(i)->FindChild("NameDisplay")->GetComponent<Text>()->GetText() == "You")
      aHumanTag = mNetwork->mBlueNameDisplayPanel->GetChild(i);
  ASSERT_NE(aHumanTag, nullptr);
  EXPECT_EQ(aHumanTag->FindChild("NameDisplay")->GetComponent<Text>()->GetColor(), P(0).mPlayerColor);
  EXPECT_EQ(aHumanTag->FindChild("Flag")->GetComponent<Image>()->GetColor(), P(0).mTeamColor);

  Seconds(2.05f);
  EXPECT_FALSE(Shown("/FindingCanvas/FindingBox"));
  EXPECT_TRUE(Shown("/MatchHud/ScoreBoard"));
  EXPECT_FALSE(Shown("/MatchHud/TopDownUI")) << "only with the top-down view";
  EXPECT_TRUE(Shown("/MatchHud/GoDisplay"));
  EXPECT_EQ(Get<Text>("/MatchHud/GoDisplay/Hint")->GetText(), "MOST HITS IN TWO MINUTES WINS!") << "the death match's own rule";
  EXPECT_TRUE(Shown("/PlayerPointer"));
  EXPECT_EQ(Get<TextLabel3D>("/PlayerPointer/Message")->GetText(), "You!");
  EXPECT_FALSE(mBallParts[0].mObject->ActiveSelf()) << "balls wait for the go sign to end";
  EXPECT_LT(mNetwork->mPlayStartTime, 0);

  Seconds(2.05f);
  EXPECT_FALSE(Shown("/MatchHud/GoDisplay"));
  EXPECT_TRUE(mPowerButtons->ActiveSelf());
  EXPECT_TRUE(mJoystick->ActiveSelf());
  for (const Ball& b : mBallParts) EXPECT_TRUE(b.mObject->ActiveSelf());
  for (const Profile& p : mRoster->mPlayerProfiles) {
    if (p.mBotMovement) { EXPECT_TRUE(p.mBotMovement->Enabled() && p.mBotShooting->Enabled()); }
  }
  EXPECT_GE(mNetwork->mPlayStartTime, 0);
  EXPECT_TRUE(mTimer->mTimerParent->ActiveInHierarchy()) << "the death match clock starts";
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(mTimer->mTimer, 29);
}

TEST_F(PseudoNetworkScriptTest, CountsGoToBlueForTeamZeroAndToRedForAnyOther) {
  AddScreens();
  Build();
  for (int aTeam : {0, 1, 0, 7}) mNetwork->SetCountDisplay(aTeam);
  EXPECT_EQ(mNetwork->mBlueCount->GetText(), "2");
  EXPECT_EQ(mNetwork->mRedCount->GetText(), "2");
}

}  // namespace
}  // namespace vx
