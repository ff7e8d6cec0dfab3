// `vexhurl bench match`: a five-against-five death match with eight balls in the play scene, headless,
// the autopilot playing the human player and the bots the rest (`--players N` a side and `--balls M`
// change the numbers). It times 1/60 s frames of the match and, after it on the same world, the
// physics step alone; the ratio is the median frame over the median step (the limit: a frame costs
// at most twice its physics). The match's own steps are printed beside it.
#include <fmt/core.h>

#include <chrono>
#include <sstream>
#include <vector>

#include "app/Autopilot.h"
#include "app/BenchCommand.h"
#include "ball/BallManagement.h"
#include "bots/BotDifficultySettings.h"
#include "core/GameModeHandler.h"
#include "core/PlayerStats.h"
#include "platform/input/InputSystem.h"
#include "platform/io/Assets.h"
#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/ui/UiSystem.h"

namespace vx::app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPlayBuildIndex = 1;
/// The bench skips the matchmaking imitation and the first moments of play.
constexpr int kWarmUpFrames = 420;
constexpr int kAloneSteps = 600;

double Micros(Clock::time_point pFrom) { return std::chrono::duration<double, std::micro>(Clock::now() - pFrom).count(); }

int TeamSize(const PlayerStats& pRoster, int pTeam) {
  int n = 0;
  for (const PlayerStats::PlayerProfile& p : pRoster.mPlayerProfiles) n += p.mTeam == pTeam ? 1 : 0;
  return n;
}

/// Cuts pList to pCount entries, or grows it with copies of its last entry, each made the i-th by
/// pMakeIth.
template <class F>
void ResizeWithCopies(Json& pList, int pCount, F pMakeIth) {
  const Json aLast = pList.back();
  pList.erase(pList.begin() + std::min<std::ptrdiff_t>(pCount, static_cast<std::ptrdiff_t>(pList.size())), pList.end());
  for (int i = static_cast<int>(pList.size()); i < pCount; ++i) {
    Json aCopy = aLast;
    pMakeIth(aCopy, i);
    pList.push_back(aCopy);
  }
}

/// The play scene's text with pBalls balls: balls past the scene's own are copies of the last,
/// spread along the middle line; fewer leave the scene's first ones. The file has one top-level
/// object a line, so only the balls' line and the managers' line are rewritten.
std::string PlaySceneWithBalls(int pBalls) {
  std::istringstream aLines(Assets::ReadText(Assets::Path("scenes/play.json")));
  std::string aOut, aLine;
  while (std::getline(aLines, aLine)) {
    const bool aComma = !aLine.empty() && aLine.back() == ',';
    const std::string aBody = aComma ? aLine.substr(0, aLine.size() - 1) : aLine;
    const bool aBalls = aBody.starts_with(R"({"name":"Balls")"), aManagers = aBody.starts_with(R"({"name":"Managers")");
    if (aBalls || aManagers) {
      Json j = Json::parse(aBody);
      if (aBalls) {
        ResizeWithCopies(j["children"], pBalls, [](Json& b, int i) {
          const std::string aName = fmt::format("Ball{}", i);
          b["name"] = aName;
          b["position"] = {-4.0 + 8.0 * (i % 9) / 8.0, 0.25, (i % 2 ? 1.6 : -1.6)};
          for (Json& c : b["components"])
            if (c["type"] == "BallProperty") {
              c["mBallID"] = i;
              c["mBallObject"] = fmt::format("/Balls/{}", aName);
              c["mBallBody"] = fmt::format("/Balls/{}#RigidBody", aName);
              c["mDamageSphere"] = fmt::format("/Balls/{}/DamageSphere", aName);
            }
        });
      } else {
        for (Json& c : j["components"])
          if (c["type"] == "BallManagement") {
            ResizeWithCopies(c["mBallProfiles"], pBalls,
                             [](Json& p, int i) { p["mMainBallObject"] = fmt::format("/Balls/Ball{}", i); });
          }
      }
      aLine = j.dump() + (aComma ? "," : "");
    }
    aOut += aLine + "\n";
  }
  return aOut;
}

/// Loads the play scene until the roster's draw gives pTeamSize players a side; returns the tries
/// before it (-1: none in 400). Every level is set to allow that many, so only the draw decides.
int LoadTeams(unsigned pSeed, int pTeamSize, const std::string& pSceneText) {
  for (int aTry = 0; aTry < 400; ++aTry) {
    Random::Seed(pSeed + static_cast<unsigned>(aTry));
    std::unique_ptr<Scene> aScene = SceneLoader::LoadText(pSceneText, "scenes/play.json", kPlayBuildIndex);
    if (BotDifficultySettings* aLevels = aScene->FindComponent<BotDifficultySettings>(true))
      for (BotDifficultySettings::BotLevel& l : aLevels->mBotLevels) l.mBlueBotCount = l.mRedBotcount = pTeamSize;
    SceneManager::Instance().Activate(std::move(aScene));
    const PlayerStats* aRoster = PlayerStats::mInstance.Get();
    if (aRoster && TeamSize(*aRoster, 0) == pTeamSize && TeamSize(*aRoster, 1) == pTeamSize) return aTry;
    SceneManager::Instance().UnloadAll();
  }
  return -1;
}

int RunMatchBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const BenchStore aStore("match");
  Screen::SetSize(1280, 720);
  Engine& aEngine = Engine::Instance();
  aEngine.SetHeadless(true);
  aEngine.SetPosesUnseen(true);
  aEngine.AddSystem(InputSystem::Instance());
  aEngine.AddSystem(UiSystem::Instance());
  SceneLoader::InstallBuildList();
  GameModeHandler::SetGameMode(GameModeHandler::GameMode::DeathMatchMode);
  Autopilot::Install(Autopilot::kDefaultSkill);

  int aCode = 0;
  const int aTeamSize = pOptions.mPlayers;
  const int aTry = LoadTeams(pOptions.mSeed, aTeamSize, PlaySceneWithBalls(pOptions.mBalls));
  Scene* aScene = SceneManager::Instance().ActiveScene();
  if (aTry < 0 || !aScene) {
    fmt::print(stderr, "vexhurl: bench match: no draw of {} a side found\n", aTeamSize);
    aCode = 1;
  } else {
    // The bots walk at their level's speed (applied here before they start, as the level does).
    const BotDifficultySettings* aLevels = BotDifficultySettings::mInstance.Get();
    const float aBotSpeed = aLevels && !aLevels->mBotLevels.empty()
                                ? aLevels->mBotLevels[static_cast<std::size_t>(std::clamp(
                                      aLevels->mLastLevel, 0, static_cast<int>(aLevels->mBotLevels.size()) - 1))].mSpeed
                                : 2.0f;
    for (PlayerStats::PlayerProfile& p : PlayerStats::mInstance->mPlayerProfiles)
      if (p.mPlayerID != 0 && p.mSpeed <= 0) p.mSpeed = aBotSpeed;
    for (int i = 0; i < kWarmUpFrames; ++i) aEngine.RunFrame(kFrame);

    const int aFrames = pOptions.mIterations > 0 ? pOptions.mIterations : 3600;
    std::vector<double> aFrameUs, aStepUs, aOwnStepUs;
    aFrameUs.reserve(static_cast<std::size_t>(aFrames));
    aStepUs.reserve(static_cast<std::size_t>(aFrames));
    aOwnStepUs.reserve(static_cast<std::size_t>(aFrames));
    int aStepsInFrames = 0;
    for (int i = 0; i < aFrames; ++i) {
      const auto aStart = Clock::now();
      aEngine.RunFrame(kFrame);
      aFrameUs.push_back(Micros(aStart));
      aStepsInFrames += aEngine.StepsLastFrame();
      if (aEngine.StepsLastFrame() == 1) aOwnStepUs.push_back(aEngine.StepSecondsLastFrame() * 1e6);
    }
    // The match measured is over. Physics alone on the same world: everything but colliders,
    // bodies and forces is switched off, so the step's reports reach no game handler.
    int aSwitchedOff = 0;
    for (Component* c : aScene->FindComponents<Component>()) {
      if (dynamic_cast<Collider*>(c) || dynamic_cast<RigidBody*>(c) || dynamic_cast<ConstantForce*>(c)) continue;
      if (c->Enabled()) {
        c->SetEnabled(false);
        ++aSwitchedOff;
      }
    }
    for (int i = 0; i < kAloneSteps; ++i) {
      const auto aStart = Clock::now();
      aScene->FixedStep(Time::kFixedDeltaTime);
      aStepUs.push_back(Micros(aStart));
    }
    fmt::print("physics alone: {} steps after the match, {} game components switched off\n", aStepUs.size(), aSwitchedOff);
    int aLethal = 0;
    if (const BallManagement* aBalls = BallManagement::mInstance.Get())
      for (const BallProfile& b : aBalls->mBallProfiles) aLethal += b.mLethalMode ? 1 : 0;
    const double aFrameMedian = BenchCommand::Median(aFrameUs), aStepMedian = BenchCommand::Median(aStepUs);
    fmt::print("match: {} a side, {} balls, skill {}, seed {} ({} draws), {} frames of 1/60 s ({} physics steps)\n",
               aTeamSize, BallManagement::mInstance ? BallManagement::mInstance->mBallProfiles.size() : 0,
               Autopilot::kDefaultSkill, pOptions.mSeed + static_cast<unsigned>(aTry), aTry + 1, aFrameUs.size(),
               aStepsInFrames);
    fmt::print("frame: median {:.2f} us, p99 {:.2f} us; physics step alone: median {:.2f} us, p99 {:.2f} us\n",
               aFrameMedian, BenchCommand::Percentile(aFrameUs, 0.99), aStepMedian,
               BenchCommand::Percentile(aStepUs, 0.99));
    // The match's own steps move players and balls and deliver reports to the game; the step
    // alone, after the match, steps a world that has come to rest.
    const double aOwnStepMedian = BenchCommand::Median(aOwnStepUs);
    fmt::print("the match's own physics step (frames with one): median {:.2f} us, {:.2f} of the frame's median\n",
               aOwnStepMedian, aFrameMedian > 0 ? aOwnStepMedian / aFrameMedian : 0);
    fmt::print("balls in flight at the end: {}\n", aLethal);
    pReport.mMedianUs = aFrameMedian;
    pReport.mP99Us = BenchCommand::Percentile(aFrameUs, 0.99);
    pReport.mRatio = aStepMedian > 0 ? aFrameMedian / aStepMedian : 0;
    pReport.mPair = aStepMedian;
    pReport.mRssMib = BenchCommand::PeakRssMib();
  }
  SceneManager::Instance().UnloadAll();
  Autopilot::Uninstall();
  aEngine.RemoveSystem(InputSystem::Instance());
  aEngine.RemoveSystem(UiSystem::Instance());
  return aCode;
}

}  // namespace

VX_REGISTER_BENCH(Match, "match",
                  "a death match (five a side, eight balls) played by the autopilot and the bots, against its physics alone",
                  RunMatchBench);

}  // namespace vx::app
