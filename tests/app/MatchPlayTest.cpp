// A whole death match of the play scene, headless, with the autopilot playing the human player and
// the bots the rest: read back from the event log, throws cross the net both ways, players of both
// teams are hit and every hit player comes back; and the same seed plays the same match.
//
// Each match runs in a child process of its own, so that both start from the same program state
// (class-wide state lives as long as a program).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "ball/BallManagement.h"
#include "core/GameModeHandler.h"
#include "core/PlayerStats.h"
#include "platform/input/InputSystem.h"
#include "platform/io/SceneLoader.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Screen.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "services/EventLog.h"
#include "support/EngineFixture.h"
#include "support/JsonLines.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

constexpr float kMatchSeconds = 60;
constexpr int kPlayBuildIndex = 1;

/// FNV-1a over the bytes of values.
class StateHash {
 public:
  template <class T>
  void Add(const T& pValue) {
    unsigned char aBytes[sizeof(T)];
    std::memcpy(aBytes, &pValue, sizeof(T));
    for (unsigned char b : aBytes) mHash = (mHash ^ b) * 1099511628211ull;
  }
  void Add(Vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  uint64_t Value() const { return mHash; }

 private:
  uint64_t mHash = 14695981039346656037ull;
};

/// Where every player and ball is and what it is doing at the end.
uint64_t HashOfTheCourt() {
  StateHash h;
  h.Add(Time::FrameCount());
  if (const PlayerStats* aRoster = PlayerStats::mInstance.Get())
    for (const PlayerStats::PlayerProfile& p : aRoster->mPlayerProfiles) {
      h.Add(p.mPlayerID);
      h.Add(p.mPlayerPoints);
      h.Add(p.mPlayerHolding);
      if (const SceneObject* aBody = p.mPlayer.Get()) h.Add(aBody->GetTransform().Position());
    }
  if (const BallManagement* aBalls = BallManagement::mInstance.Get())
    for (const BallProfile& b : aBalls->mBallProfiles) {
      h.Add(b.mLethalMode);
      h.Add(b.mHoldingPlayerIndex);
      h.Add(b.mLethalTeam);
      if (const RigidBody* aBody = b.mBallBody.Get()) {
        h.Add(aBody->Position());
        h.Add(aBody->Velocity());
      }
    }
  return h.Value();
}

class MatchPlayTest : public test::EngineFixture {
 protected:
  struct Match {
    bool mFinished = false;
    uint64_t mHash = 0;
    std::vector<nlohmann::json> mEvents;
  };

  /// Plays one seeded match in a child process; its event log goes to pLog.
  Match Play(uint64_t pSeed, const std::string& pName) {
    const std::string aLog = (mFolder / (pName + ".jsonl")).string();
    int aPipe[2];
    EXPECT_EQ(::pipe(aPipe), 0);
    std::fflush(nullptr);
    const pid_t aChild = ::fork();
    if (aChild == 0) {
      ::close(aPipe[0]);
      const uint64_t aHash = PlayInThisProcess(pSeed, aLog, pName);
      const std::string aLine = std::to_string(aHash) + "\n";
      [[maybe_unused]] const auto aWritten = ::write(aPipe[1], aLine.data(), aLine.size());
      std::fflush(nullptr);
      ::_exit(0);
    }
    ::close(aPipe[1]);
    std::string aText;
    char aBuffer[64];
    for (ssize_t n; (n = ::read(aPipe[0], aBuffer, sizeof(aBuffer))) > 0;) aText.append(aBuffer, static_cast<std::size_t>(n));
    ::close(aPipe[0]);
    int aStatus = 0;
    ::waitpid(aChild, &aStatus, 0);
    Match m;
    m.mFinished = WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0 && !aText.empty();
    if (m.mFinished) m.mHash = std::stoull(aText);
    m.mEvents = test::ReadJsonLines(aLog);
    return m;
  }

  uint64_t PlayInThisProcess(uint64_t pSeed, const std::string& pLog, const std::string& pName) {
    SettingsStore::UseFolder(mFolder / pName);
    Screen::SetSize(1280, 720);
    InputSystem::Instance().Reset();
    UiSystem::Instance().Reset();
    Engine::Instance().AddSystem(InputSystem::Instance());
    Engine::Instance().AddSystem(UiSystem::Instance());
    SceneLoader::InstallBuildList();
    Random::Seed(pSeed);
    EventLog::Open(pLog);
    // The mode is set before the play scene loads, as the main menu does.
    GameModeHandler::SetGameMode(GameModeHandler::GameMode::DeathMatchMode);
    app::Autopilot::Install(app::Autopilot::kDefaultSkill);
    UseScene(SceneLoader::LoadFile("scenes/play.json", kPlayBuildIndex));
    Seconds(kMatchSeconds);
    const uint64_t aHash = HashOfTheCourt();
    EventLog::Close();
    return aHash;
  }

  static std::vector<const nlohmann::json*> Named(const Match& m, const char* pEvent) {
    std::vector<const nlohmann::json*> aOut;
    for (const nlohmann::json& e : m.mEvents)
      if (e.value("event", "") == pEvent) aOut.push_back(&e);
    return aOut;
  }

  test::StoreTestFolder mFolder;
};

TEST_F(MatchPlayTest, AutopilotAndBotsPlayAMinuteOfDeathMatch) {
  const Match m = Play(3, "match");
  ASSERT_TRUE(m.mFinished);
  ASSERT_FALSE(m.mEvents.empty());

  // Throws cross the net towards both teams.
  std::set<int> aCrossedTowards;
  for (const auto* e : Named(m, "net_cross"))
    if (const int aTeam = (*e)["lethal_team"].get<int>(); aTeam >= 0) aCrossedTowards.insert(aTeam);  // -1: harmless
  EXPECT_EQ(aCrossedTowards, (std::set<int>{0, 1}));
  // The human player throws too (its throws come from taps only).
  int aHumanThrows = 0;
  for (const auto* e : Named(m, "throw")) aHumanThrows += (*e)["thrower"].get<int>() == 0;
  EXPECT_GT(aHumanThrows, 0);

  // Hits on both sides, and every hit player comes back in.
  std::set<int> aTeamsHit;
  std::map<int, int> aOutSince;  // player -> frame it went out, while out
  for (const nlohmann::json& e : m.mEvents) {
    const std::string aName = e.value("event", "");
    if (aName == "out") {
      aTeamsHit.insert(e["team"].get<int>());
      aOutSince[e["player"].get<int>()] = e["frame"].get<int>();
    } else if (aName == "in") {
      aOutSince.erase(e["player"].get<int>());
    }
  }
  EXPECT_EQ(aTeamsHit, (std::set<int>{0, 1}));
  EXPECT_EQ(Named(m, "hit").size(), Named(m, "out").size());
  for (const auto& [aPlayer, aFrame] : aOutSince) ADD_FAILURE() << "player " << aPlayer << " out since frame " << aFrame;
}

TEST_F(MatchPlayTest, SameSeedPlaysTheSameMatch) {
  const Match a = Play(11, "first");
  const Match b = Play(11, "second");
  ASSERT_TRUE(a.mFinished && b.mFinished);
  EXPECT_EQ(a.mHash, b.mHash);
  EXPECT_EQ(a.mEvents, b.mEvents);
  const Match c = Play(12, "other");
  ASSERT_TRUE(c.mFinished);
  EXPECT_NE(a.mHash, c.mHash) << "the seed matters";
}

}  // namespace
}  // namespace vx
