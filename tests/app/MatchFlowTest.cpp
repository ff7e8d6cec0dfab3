// Whole matches as a user runs them: `vexhurl --headless --autoplay --mode M --matches 2 --seed S`
// starts each match from the main menu's button, plays it with the autopilot and the bots, goes
// back to the main menu from the leaderboard, and prints one summary line per match. Read back
// from the summaries and the event log, every match ends by its mode's rule.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Summary {
  int mMatch = 0;
  std::string mMode, mWinner;
  int mRank = 0, mPlayers = 0, mPoints = 0, mKills = 0, mDeaths = 0, mCoins = 0;
  double mSeconds = 0;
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

class MatchFlowTest : public ::testing::TestWithParam<std::pair<const char*, int>> {
 protected:
  void SetUp() override {
    mData = std::filesystem::temp_directory_path() / ("vexhurl-flow-" + std::to_string(::getpid()));
    std::filesystem::create_directories(mData);
  }
  void TearDown() override { std::filesystem::remove_all(mData); }

  int Run(const std::string& pArgs, std::string& pOutput) const {
    const std::string aCommand = std::string(VEXHURL_VEXHURL_EXE) + " --data-dir '" + mData.string() + "' " + pArgs + " 2>&1";
    FILE* aPipe = ::popen(aCommand.c_str(), "r");
    std::array<char, 512> aBuffer{};
    while (std::size_t n = std::fread(aBuffer.data(), 1, aBuffer.size(), aPipe)) pOutput.append(aBuffer.data(), n);
    const int aStatus = ::pclose(aPipe);
    return WIFEXITED(aStatus) ? WEXITSTATUS(aStatus) : 128 + WTERMSIG(aStatus);
  }
  static std::vector<Summary> Summaries(const std::string& pOutput) {
    static const std::regex kLine(
        R"(match=(\d+) mode=(\S+) winner=(blue|red) rank=(\d+) players=(\d+) points=(-?\d+) kills=(\d+) deaths=(\d+) coins=(\d+) time_s=([\d.]+))");
    std::vector<Summary> aOut;
    for (std::sregex_iterator it(pOutput.begin(), pOutput.end(), kLine), aEnd; it != aEnd; ++it) {
      const std::smatch& m = *it;
      aOut.push_back({std::stoi(m[1]), m[2], m[3], std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[7]),
                      std::stoi(m[8]), std::stoi(m[9]), std::stod(m[10])});
    }
    return aOut;
  }
  std::vector<MatchEvents> Matches() const {
    std::vector<MatchEvents> aOut;
    std::ifstream aIn(mData / "events.jsonl");
    for (std::string aLine; std::getline(aIn, aLine);) {
      json e = json::parse(aLine);
      if (e["event"] == "matchmaking") aOut.emplace_back();
      if (!aOut.empty()) aOut.back().mEvents.push_back(std::move(e));
    }
    return aOut;
  }
  std::filesystem::path mData;
};

TEST_P(MatchFlowTest, EveryMatchFromTheMainMenuEndsByItsModesRule) {
  const auto [aMode, aSeed] = GetParam();
  std::string aOutput;
  const int aCode = Run(std::string("--headless --autoplay --mode ") + aMode + " --matches 2 --seed " + std::to_string(aSeed) +
                            " --log-events '" + (mData / "events.jsonl").string() + "'",
                        aOutput);
  ASSERT_EQ(aCode, 0) << aOutput;
  const std::vector<Summary> aSummaries = Summaries(aOutput);
  const std::vector<MatchEvents> aMatches = Matches();
  ASSERT_EQ(aSummaries.size(), 2u) << aOutput;
  ASSERT_EQ(aMatches.size(), 2u) << "each match starts with its own matchmaking, from the main menu";

  int aCoins = 0;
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
    const int aBlue = aOver["blue"], aRed = aOver["red"];
    EXPECT_EQ(aOver["winner"], s.mWinner);
    EXPECT_EQ(aOver["coins"], s.mCoins);
    aCoins += s.mCoins;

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
    const std::string aByPoints = aRed > aBlue ? "red" : "blue";

    if (std::string(aMode) == "league") {
      EXPECT_EQ(aOver["reason"], "eliminated");
      ASSERT_NE(m.First("round_over"), nullptr);
      EXPECT_EQ((*m.First("round_over"))["winner"], s.mWinner == "blue" ? 0 : 1);
      // Every player of the losing team is out at the end.
      std::map<int, bool> aOut;
      bool aStarted = false;
      for (const json& e : m.mEvents) {
        aStarted = aStarted || e["event"] == "match_start";
        if (!aStarted) continue;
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
      EXPECT_EQ(s.mWinner, aByPoints) << "more points wins, Blue on equal points";
      EXPECT_NEAR(s.mSeconds, 120, 0.05);
    } else {
      EXPECT_EQ(s.mPlayers, 2);
      if (aOver["reason"] == "points") {
        EXPECT_GT(std::max(aBlue, aRed), 4);
        EXPECT_LT(s.mSeconds, 60);
      } else {
        EXPECT_EQ(aOver["reason"], "time");
        EXPECT_LE(std::max(aBlue, aRed), 4) << "a team past four points ends the match at once";
        EXPECT_NEAR(s.mSeconds, 60, 0.05);
      }
      EXPECT_EQ(s.mWinner, aBlue < aRed ? "red" : "blue");
    }
  }

  // The coins of both matches are in the persisted balance.
  std::string aBalance;
  ASSERT_EQ(Run("prefs get PlayerCoins", aBalance), 0);
  EXPECT_NE(aBalance.find(std::to_string(aCoins)), std::string::npos) << aBalance;
}

// Seeds whose matches end (the league needs one team eliminated by play).
INSTANTIATE_TEST_SUITE_P(Modes, MatchFlowTest,
                         ::testing::Values(std::pair{"league", 3}, std::pair{"death", 7}, std::pair{"1v1", 7}),
                         [](const auto& pInfo) { return std::string(pInfo.param.first == std::string("1v1") ? "one_v_one" : pInfo.param.first); });

TEST_F(MatchFlowTest, MatchesNeedAModeAndSayWhatIsWrong) {
  std::string aOutput;
  EXPECT_EQ(Run("--headless --matches 2", aOutput), 2);
  EXPECT_NE(aOutput.find("--matches needs --mode"), std::string::npos) << aOutput;
}

}  // namespace
