// Whole matches as a user runs them: `vexhurl --headless --autoplay --mode M --matches 2 --seed S`
// starts each match from the main menu's button, plays it with the autopilot and the bots, goes
// back to the main menu from the leaderboard, and prints one summary line per match. Read back
// from the summaries and the event log, every match ends by its mode's rule.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "services/TutorialManager.h"
#include "support/JsonLines.h"
#include "support/ProgramRun.h"

namespace vx {
namespace {

using nlohmann::json;

struct Summary {
  int mMatch = 0;
  std::string mMode, mWinner;
  int mRank = 0, mPlayers = 0, mPoints = 0, mKills = 0, mDeaths = 0, mCoins = 0;
  double mSeconds = 0;
  int mTrophies = 0;
};

/// One match of the event log: from its matchmaking to the next one.
struct MatchEvents {
  std::vector<json> mEvents;
  const json* First(const char* pName) const {
    for (const json& e : mEvents)
      if (e["event"] == pName) return &e;
    return nullptr;
  }
  int Count(const char* pName) const {
    int n = 0;
    for (const json& e : mEvents) n += e["event"] == pName;
    return n;
  }
};

/// A seeded run of two matches and the ending it is picked to reach. Seeds change whenever the
/// game's rules do: when a row no longer reaches its ending, pick another seed for it.
struct FlowCase {
  const char* mMode;
  int mSeed;
  enum Reach { Ends, ByPoints, ByClock, TieAtClock } mReach;
  const char* mName;
};

class MatchFlowTest : public ::testing::TestWithParam<FlowCase> {
 protected:
  /// Runs the program; its output is appended to pOutput, its exit code returned.
  int Run(const std::string& pArgs, std::string& pOutput) const {
    test::ProgramRun::Outcome o = mProgram.Run(pArgs);
    pOutput += o.mOutput;
    return o.mCode;
  }
  static std::vector<Summary> Summaries(const std::string& pOutput) {
    static const std::regex kLine(
        R"(match=(\d+) mode=(\S+) winner=(blue|red) rank=(\d+) players=(\d+) points=(-?\d+) kills=(\d+) deaths=(\d+) coins=(\d+) time_s=([\d.]+) trophies=(-?\d+))");
    std::vector<Summary> aOut;
    for (std::sregex_iterator it(pOutput.begin(), pOutput.end(), kLine), aEnd; it != aEnd; ++it) {
      const std::smatch& m = *it;
      aOut.push_back({std::stoi(m[1]), m[2], m[3], std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[7]),
                      std::stoi(m[8]), std::stoi(m[9]), std::stod(m[10]), std::stoi(m[11])});
    }
    return aOut;
  }
  std::vector<MatchEvents> Matches() const {
    std::vector<MatchEvents> aOut;
    for (json& e : test::ReadJsonLines(mProgram / "events.jsonl")) {
      if (e["event"] == "matchmaking") aOut.emplace_back();
      if (!aOut.empty()) aOut.back().mEvents.push_back(std::move(e));
    }
    return aOut;
  }
  test::ProgramRun mProgram;
};

TEST_P(MatchFlowTest, EveryMatchFromTheMainMenuEndsByItsModesRule) {
  const FlowCase& c = GetParam();
  const char* aMode = c.mMode;
  const int aSeed = c.mSeed;
  std::string aOutput;
  const int aCode = Run(std::string("--headless --autoplay --mode ") + aMode + " --matches 2 --seed " + std::to_string(aSeed) +
                            " --log-events '" + (mProgram / "events.jsonl").string() + "'",
                        aOutput);
  ASSERT_EQ(aCode, 0) << aOutput;
  const std::vector<Summary> aSummaries = Summaries(aOutput);
  const std::vector<MatchEvents> aMatches = Matches();
  ASSERT_EQ(aSummaries.size(), 2u) << aOutput;
  ASSERT_EQ(aMatches.size(), 2u) << "each match starts with its own matchmaking, from the main menu";

  bool aReached = c.mReach == FlowCase::Ends;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(testing::Message() << aMode << " match " << i + 1);
    const Summary& s = aSummaries[i];
    const MatchEvents& m = aMatches[i];
    EXPECT_EQ(s.mMatch, static_cast<int>(i) + 1);
    EXPECT_EQ(s.mMode, aMode);
    ASSERT_EQ(m.Count("game_over"), 1);
    ASSERT_EQ(m.Count("match_start"), 1);
    const json& aOver = *m.First("game_over");
    const json& aRanking = *m.First("ranking");
    EXPECT_EQ(aOver["winner"], s.mWinner);
    EXPECT_EQ(aOver["coins"], s.mCoins);
    // Trophies: nothing in a death match; a win gains 12 to 30, a loss costs up to 20 or gains up to 8.
    if (std::string(aMode) == "death") {
      EXPECT_EQ(s.mTrophies, 0);
    } else if (s.mWinner == "blue") {
      EXPECT_GE(s.mTrophies, 12);
      EXPECT_LE(s.mTrophies, 30);
    } else {
      EXPECT_GE(s.mTrophies, -20);
      EXPECT_LE(s.mTrophies, 8);
    }

    // The ranking: everybody, by points, and the human player's line matches the summary.
    std::map<int, int> aTeamOf;
    ASSERT_EQ(aRanking["rows"].size(), static_cast<std::size_t>(s.mPlayers));
    int aLast = 1 << 30;
    for (const json& r : aRanking["rows"]) {
      aTeamOf[r["player"]] = r["team"];
      EXPECT_LE(r["points"].get<int>(), aLast);
      aLast = r["points"];
      if (r["player"] == 0) {
        EXPECT_EQ(r["rank"], s.mRank);
        EXPECT_EQ(r["points"], s.mPoints);
        EXPECT_EQ(r["kills"], s.mKills);
        EXPECT_EQ(r["deaths"], s.mDeaths);
      }
    }
    // Team points counted from the log: every hit scores for the team of the player hit's
    // opponents. The winner is judged from these, not from the game-over line's own counters.
    int aBlueHits = 0, aRedHits = 0;
    bool aStarted = false;
    for (const json& e : m.mEvents) {
      aStarted = aStarted || e["event"] == "match_start";
      if (e["event"] == "game_over") break;
      if (!aStarted || e["event"] != "hit") continue;
      ASSERT_TRUE(aTeamOf.count(e["player"])) << "a hit on a player not in the ranking: " << e;
      (aTeamOf[e["player"]] == 1 ? aBlueHits : aRedHits) += 1;
    }
    EXPECT_EQ(aOver["blue"], aBlueHits);
    EXPECT_EQ(aOver["red"], aRedHits);
    const std::string aByHits = aRedHits > aBlueHits ? "red" : "blue";  // Blue on equal points

    if (std::string(aMode) == "league") {
      EXPECT_EQ(aOver["reason"], "eliminated");
      ASSERT_NE(m.First("round_over"), nullptr);
      EXPECT_EQ((*m.First("round_over"))["winner"], s.mWinner == "blue" ? 0 : 1);
      // Every player of the losing team is out at the end.
      std::map<int, bool> aOut;
      bool aInPlay = false;
      for (const json& e : m.mEvents) {
        aInPlay = aInPlay || e["event"] == "match_start";
        if (!aInPlay) continue;
        if (e["event"] == "out") aOut[e["player"]] = true;
        if (e["event"] == "in") aOut[e["player"]] = false;
        if (e["event"] == "game_over") break;
      }
      const int aLoser = s.mWinner == "blue" ? 1 : 0;
      for (const auto& [aPlayer, aTeam] : aTeamOf)
        if (aTeam == aLoser) {
          EXPECT_TRUE(aOut[aPlayer]) << "player " << aPlayer << " of the losing team still in play";
        }
      EXPECT_EQ(m.Count("clock_end"), 0);
    } else if (std::string(aMode) == "death") {
      EXPECT_EQ(aOver["reason"], "time");
      EXPECT_EQ(m.Count("clock_end"), 1);
      EXPECT_EQ(s.mWinner, aByHits) << "more points wins, Blue on equal points";
      EXPECT_NEAR(s.mSeconds, 120, 0.05);
      aReached = aReached || (c.mReach == FlowCase::TieAtClock && aBlueHits == aRedHits);
    } else {
      EXPECT_EQ(s.mPlayers, 2);
      if (aOver["reason"] == "points") {
        EXPECT_GT(std::max(aBlueHits, aRedHits), 4);
        EXPECT_EQ(m.Count("clock_end"), 0);
        EXPECT_LT(s.mSeconds, 60);
        aReached = aReached || c.mReach == FlowCase::ByPoints;
      } else {
        EXPECT_EQ(aOver["reason"], "time");
        EXPECT_EQ(m.Count("clock_end"), 1);
        EXPECT_LE(std::max(aBlueHits, aRedHits), 4) << "a team past four points ends the match at once";
        EXPECT_NEAR(s.mSeconds, 60, 0.05);
        aReached = aReached || c.mReach == FlowCase::ByClock || (c.mReach == FlowCase::TieAtClock && aBlueHits == aRedHits);
      }
      EXPECT_EQ(s.mWinner, aByHits);
    }
  }
  EXPECT_TRUE(aReached) << "seed " << aSeed << " no longer reaches the ending it was picked for (" << c.mName
                        << "): pick another";

  // The coins of both matches are in the persisted balance, less what the store sold between them
  // (each purchase's balance follows from the one before).
  int aBalanceNow = TutorialManager::kStartGrant;
  int aMatch = 0;
  for (const json& e : test::ReadJsonLines(mProgram / "events.jsonl")) {
    if (e["event"] == "game_over") aBalanceNow += aSummaries[static_cast<std::size_t>(aMatch++)].mCoins;
    if (e["event"] != "purchase") continue;
    aBalanceNow -= e["cost"].get<int>();
    EXPECT_EQ(e["coins_left"], aBalanceNow) << e;
  }
  std::string aBalance;
  ASSERT_EQ(Run("prefs get PlayerCoins", aBalance), 0);
  std::smatch aValue;
  ASSERT_TRUE(std::regex_search(aBalance, aValue, std::regex(R"(^PlayerCoins int (\d+)\s*$)"))) << aBalance;
  EXPECT_EQ(std::stoi(aValue[1]), aBalanceNow)
      << "a fresh data folder holds the tutorial's starting grant and the coins of these two matches, less purchases";
}

// Seeds picked for the endings they reach today (two matches a run).
INSTANTIATE_TEST_SUITE_P(Modes, MatchFlowTest,
                         ::testing::Values(FlowCase{"league", 3, FlowCase::Ends, "league"},  // one team eliminated by play
                                           FlowCase{"death", 7, FlowCase::Ends, "death"},
                                           FlowCase{"death", 10, FlowCase::TieAtClock, "death_tie"},  // the first match 5 to 5
                                           FlowCase{"1v1", 11, FlowCase::ByPoints, "one_v_one"},      // 5 to 0, then 0 to 1
                                           FlowCase{"1v1", 3, FlowCase::ByClock, "one_v_one_clock"},  // 5 to 0, then 4 to 2
                                           FlowCase{"1v1", 6, FlowCase::TieAtClock, "one_v_one_tie"}),  // the first match level at the clock
                         [](const auto& pInfo) { return std::string(pInfo.param.mName); });

// League matches at three autopilot skills, seeds among them where a seated bot used to throw
// (seed 1 at skill 0) and where a ball thrown from a seat kept a match going for ever (seed 12 at
// skill 50): read from the event log, nobody out throws or is hit, nobody is seated twice, every
// match ends, and each match reports its bot level to analytics once.
class LeagueFairPlayTest : public MatchFlowTest {};

TEST_F(LeagueFairPlayTest, SeatedPlayersSitOutAndEveryMatchEnds) {
  const std::pair<int, int> kRuns[] = {{1, 0}, {12, 50}, {5, 100}, {9, 0}, {21, 50}};  // seed, autopilot skill
  for (const auto& [aSeed, aSkill] : kRuns) {
    SCOPED_TRACE(testing::Message() << "seed " << aSeed << " skill " << aSkill);
    std::filesystem::remove_all(mProgram.Folder());
    std::string aOutput;
    ASSERT_EQ(Run("--headless --autoplay --mode league --matches 2 --seed " + std::to_string(aSeed) + " --autopilot-skill " +
                      std::to_string(aSkill) + " --log-events '" + (mProgram / "events.jsonl").string() + "'",
                  aOutput),
              0)
        << aOutput;
    ASSERT_EQ(Summaries(aOutput).size(), 2u) << aOutput;
    const std::vector<MatchEvents> aMatches = Matches();
    ASSERT_EQ(aMatches.size(), 2u);
    int aThrows = 0, aHits = 0;
    for (const MatchEvents& m : aMatches) {
      std::set<int> aOut;
      for (const json& e : m.mEvents) {
        const std::string aKind = e["event"];
        if (aKind == "scene") aOut.clear();  // a new scene is a new court: the menu has its own practice match
        if (aKind == "throw") {
          ++aThrows;
          EXPECT_FALSE(aOut.count(e["thrower"])) << "thrown from a seat: " << e;
        } else if (aKind == "hit") {
          ++aHits;
          EXPECT_FALSE(aOut.count(e["player"])) << "hit while out: " << e;
        } else if (aKind == "out") {
          EXPECT_TRUE(aOut.insert(e["player"].get<int>()).second) << "seated twice: " << e;
        } else if (aKind == "in") {
          aOut.erase(e["player"].get<int>());
        }
      }
      EXPECT_EQ(m.Count("game_over"), 1);
    }
    EXPECT_GT(aThrows, 0);
    EXPECT_GT(aHits, 0);

    // One "BotLevel<L>" start a match, the level the match's end reports as played.
    std::vector<std::string> aStarted, aPlayed;
    for (const json& e : test::ReadJsonLines(mProgram / "analytics.jsonl")) {
      const std::string aName = e.value("progression02", "");
      if (aName.rfind("BotLevel", 0) != 0) continue;
      (e["status"] == "start" ? aStarted : aPlayed).push_back(aName);
    }
    EXPECT_EQ(aStarted.size(), 2u);
    EXPECT_EQ(aStarted, aPlayed);
  }
}

// The same seed plays the same match, pinned: one seeded match of each mode, its event log and
// summary line hashed. A change that alters play on purpose updates these values in the same
// commit and says why; a refactor leaves them as they are.
TEST_F(MatchFlowTest, SeededMatchesKeepTheirPinnedHashes) {
  struct Pin {
    const char* mMode;
    int mSeed;
    uint64_t mHash;
  };
  const Pin kPins[] = {{"league", 3, 0xf4cd233dcef08cbfull}, {"death", 7, 0xeed13a9010220211ull}, {"1v1", 7, 0xa7cf84e5441b64ffull}};
  for (const Pin& p : kPins) {
    SCOPED_TRACE(p.mMode);
    std::filesystem::remove_all(mProgram.Folder());
    std::string aOutput;
    ASSERT_EQ(Run(std::string("--headless --autoplay --mode ") + p.mMode + " --matches 1 --seed " + std::to_string(p.mSeed) +
                      " --log-events '" + (mProgram / "events.jsonl").string() + "'",
                  aOutput),
              0)
        << aOutput;
    std::ifstream aLog(mProgram / "events.jsonl", std::ios::binary);
    std::string aText((std::istreambuf_iterator<char>(aLog)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(aText.empty());
    for (const Summary& s : Summaries(aOutput))
      aText += fmt::format("{} {} {} {} {} {} {} {} {} {:.2f}\n", s.mMatch, s.mMode, s.mWinner, s.mRank, s.mPlayers,
                           s.mPoints, s.mKills, s.mDeaths, s.mCoins, s.mSeconds);
    uint64_t aHash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : aText) aHash = (aHash ^ c) * 1099511628211ull;
    EXPECT_EQ(aHash, p.mHash) << fmt::format("{:#x}", aHash);
  }
}

// From a fresh data folder the autopilot first walks the tutorial (or skips it when asked), then
// plays: the steps in order before the first match, the name typed, the starting grant kept.
TEST_F(MatchFlowTest, AFreshFolderGoesThroughTheTutorialBeforeTheMatch) {
  struct Way {
    const char* mFlag;
    const char* mEnd;
    std::vector<int> mSteps;
    const char* mName;
  };
  const Way kWays[] = {{"", "Finished", {1, 2, 3, 4}, "Rookie"}, {" --skip-tutorial", "Skipped", {}, ""}};
  for (const Way& w : kWays) {
    SCOPED_TRACE(w.mEnd);
    std::filesystem::remove_all(mProgram.Folder());
    std::string aOutput;
    ASSERT_EQ(Run(std::string("--headless --autoplay --mode league --matches 1 --seed 3") + w.mFlag + " --log-events '" +
                      (mProgram / "events.jsonl").string() + "'",
                  aOutput),
              0)
        << aOutput;
    std::vector<int> aSteps;
    std::string aEnd;
    bool aPlayed = false;
    for (const json& e : test::ReadJsonLines(mProgram / "events.jsonl")) {
      if (e["event"] == "scene" && e["name"] == "play") aPlayed = true;
      if (e["event"] != "tutorial") continue;
      EXPECT_FALSE(aPlayed) << "the tutorial comes before the match: " << e.dump();
      // A throw again before the end reports step 4 again.
      if (e.contains("step") && (aSteps.empty() || aSteps.back() != e["step"])) aSteps.push_back(e["step"].get<int>());
      if (e.contains("end")) aEnd = e["end"].get<std::string>();
    }
    EXPECT_TRUE(aPlayed);
    EXPECT_EQ(aSteps, w.mSteps);
    EXPECT_EQ(aEnd, w.mEnd);
    const std::vector<Summary> aSummaries = Summaries(aOutput);
    ASSERT_EQ(aSummaries.size(), 1u) << aOutput;
    std::string aPrefs;
    ASSERT_EQ(Run("prefs list", aPrefs), 0);
    EXPECT_NE(aPrefs.find("FirstPlay int 1"), std::string::npos) << aPrefs;
    EXPECT_NE(aPrefs.find("AccessoryBoughtState0 int 1"), std::string::npos) << aPrefs;
    EXPECT_NE(aPrefs.find(fmt::format("PlayerCoins int {}\n", TutorialManager::kStartGrant + aSummaries[0].mCoins)),
              std::string::npos)
        << aPrefs;
    EXPECT_EQ(aPrefs.find("PlayerName string Rookie") != std::string::npos, *w.mName != 0) << aPrefs;
  }
}

// A death match with every power owned (three of each, level 5 unlocks them all): the autopilot
// presses its power buttons and the bots use theirs; the log shows every kind of power used, by
// the human player and by bots, each ending, and the human player's counts persisted as used.
TEST_F(MatchFlowTest, PowersAreUsedByTheAutopilotAndTheBots) {
  const char* kPowers[] = {"BallPowerCountBloatBall", "BallPowerCountSwingThrow", "BallPowerCountMeteorThrow",
                           "PlayerPowerCountSpeedBoost", "PlayerPowerCountShield"};
  std::string aOutput;
  for (const char* aKey : kPowers) ASSERT_EQ(Run(std::string("prefs set ") + aKey + " int 3", aOutput), 0) << aOutput;
  ASSERT_EQ(Run("prefs set PlayerLevel int 5", aOutput), 0) << aOutput;
  // A player past the first run: a first run would start from an erased store.
  ASSERT_EQ(Run("prefs set FirstPlay int 1", aOutput), 0) << aOutput;
  ASSERT_EQ(Run("--headless --autoplay --mode death --matches 1 --seed 14 --log-events '" +
                    (mProgram / "events.jsonl").string() + "'",
                aOutput),
            0)
      << aOutput;
  std::set<std::string> aKinds, aWho;
  std::map<std::string, int> aHumanLeft;  // the count left after the human player's last use
  int aUses = 0, aEnds = 0;
  for (const json& e : test::ReadJsonLines(mProgram / "events.jsonl")) {
    if (e["event"] == "power_end") ++aEnds;
    if (e["event"] != "power") continue;
    ++aUses;
    aKinds.insert(e["power"].get<std::string>());
    aWho.insert(e["who"].get<std::string>());
    if (e["who"] == "human") aHumanLeft[e["power"].get<std::string>()] = e["count"];
  }
  EXPECT_EQ(aKinds, (std::set<std::string>{"BloatBall", "MeteorThrow", "Shield", "SpeedBoost", "SwingThrow"}))
      << "seed 14 no longer shows every power: pick another seed";
  EXPECT_EQ(aWho, (std::set<std::string>{"bot", "human"}));
  EXPECT_GT(aEnds, 0);
  ASSERT_FALSE(aHumanLeft.empty());
  for (const auto& [aPower, aLeft] : aHumanLeft) {
    SCOPED_TRACE(aPower);
    const bool aBall = aPower == "BloatBall" || aPower == "SwingThrow" || aPower == "MeteorThrow";
    const std::string aKey = (aBall ? "BallPowerCount" : "PlayerPowerCount") + aPower;
    std::string aStored;
    ASSERT_EQ(Run("prefs get " + aKey, aStored), 0);
    EXPECT_EQ(aStored, fmt::format("{} int {}\n", aKey, aLeft));
    EXPECT_LT(aLeft, 3);
  }
}

TEST_F(MatchFlowTest, MatchesNeedAModeAndSayWhatIsWrong) {
  std::string aOutput;
  EXPECT_EQ(Run("--headless --matches 2", aOutput), 2);
  EXPECT_NE(aOutput.find("--matches needs --mode"), std::string::npos) << aOutput;
}

}  // namespace
}  // namespace vx
