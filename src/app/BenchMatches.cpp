// `vexhurl bench matches`: whole matches of each mode played headless from the main menu, as
// `--headless --autoplay --mode M --matches N` plays them (the menu pilot presses the buttons, the
// autopilot plays the human player). Reports finished matches per second per mode, the resident
// memory after the first and the last match of each mode, and the peak. The ratio is the peak over
// the peak of a bare headless run of this program (no frames) measured in the same run; the 16 MiB
// goal is printed apart.
#include <fmt/core.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/BenchCommand.h"
#include "app/MenuPilot.h"
#include "platform/input/InputSystem.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace vx::app {

namespace {

using Clock = std::chrono::steady_clock;
using GameMode = GameModeHandler::GameMode;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMenuBuildIndex = 0;
constexpr double kMemoryLimitMib = 16;
/// A league match whose play stalls is left after this long and counted apart.
constexpr double kAbandonSeconds = 600;

/// The resident memory of this process now, in MiB.
double ResidentMib() {
  long aPages = 0, aResident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &aPages, &aResident) != 2) aResident = 0;
    std::fclose(f);
  }
  return static_cast<double>(aResident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// The peak resident memory of this program started headless with no frames to run, in MiB;
/// 0 when it could not be run.
double BareProcessPeakMib(const std::filesystem::path& pDataDir) {
  const pid_t aChild = ::fork();
  if (aChild == 0) {
    const std::string aDir = pDataDir.string();
    ::execl("/proc/self/exe", "vexhurl", "--data-dir", aDir.c_str(), "--headless", "--frames", "0", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (aChild < 0) return 0;
  int aStatus = 0;
  rusage aUsage{};
  if (::wait4(aChild, &aStatus, 0, &aUsage) != aChild || !WIFEXITED(aStatus) || WEXITSTATUS(aStatus) != 0) return 0;
  return static_cast<double>(aUsage.ru_maxrss) / 1024.0;  // KiB on Linux
}

struct ModeResult {
  int mPlayed = 0;
  int mAbandoned = 0;
  double mSeconds = 0;       ///< wall time
  double mGameSeconds = 0;   ///< game seconds of play, summed
  double mFirstMib = 0, mLastMib = 0;
};

ModeResult PlayMatches(GameMode pMode, int pMatches) {
  ModeResult r;
  std::vector<double> aResident;
  MenuPilot aPilot(pMode, pMatches, [&](const MenuPilot::Summary& s) {
    r.mAbandoned += s.mAbandoned ? 1 : 0;
    r.mGameSeconds += s.mSeconds;
    aResident.push_back(ResidentMib());
  });
  aPilot.AbandonAfter(kAbandonSeconds);
  Engine& aEngine = Engine::Instance();
  const auto aStart = Clock::now();
  SceneManager::Instance().Activate(SceneLoader::LoadFile(SceneManager::Instance().BuildList().at(kMenuBuildIndex).mFile, kMenuBuildIndex));
  while (!aPilot.Done() && !aEngine.QuitRequested()) aEngine.RunFrame(kFrame);
  r.mSeconds = std::chrono::duration<double>(Clock::now() - aStart).count();
  SceneManager::Instance().UnloadAll();
  aEngine.Reset();
  r.mPlayed = static_cast<int>(aPilot.Summaries().size());
  if (!aResident.empty()) {
    r.mFirstMib = aResident.front();
    r.mLastMib = aResident.back();
  }
  return r;
}

int RunMatchesBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const BenchStore aStore("matches");
  Screen::SetSize(1280, 720);
  SceneLoader::InstallBuildList();
  Autopilot::Install(Autopilot::kDefaultSkill);
  const int aMatches = pOptions.mIterations > 0 ? pOptions.mIterations : 20;
  int aCode = 0;
  for (GameMode aMode : {GameMode::LeagueMode, GameMode::DeathMatchMode, GameMode::OneVOneMode}) {
    Random::Seed(pOptions.mSeed);
    Engine& aEngine = Engine::Instance();
    aEngine.SetHeadless(true);
    aEngine.SetPosesUnseen(true);
    aEngine.AddSystem(InputSystem::Instance());
    aEngine.AddSystem(UiSystem::Instance());
    const ModeResult r = PlayMatches(aMode, aMatches);
    if (r.mPlayed < aMatches) aCode = 1;
    const int aEnded = r.mPlayed - r.mAbandoned;
    // Only finished matches count as played; the wall time of abandoned ones still counts.
    fmt::print("{}: {} matches ({} left unfinished after {:.0f} s of play) in {:.2f} s: {:.2f} finished matches/s, "
               "{:.0f} game seconds of play ({:.0f}x real time); resident {:.1f} MiB after the first, {:.1f} MiB after the last\n",
               MenuPilot::ModeWord(aMode), aEnded, r.mAbandoned, kAbandonSeconds, r.mSeconds,
               r.mSeconds > 0 ? aEnded / r.mSeconds : 0, r.mGameSeconds, r.mSeconds > 0 ? r.mGameSeconds / r.mSeconds : 0,
               r.mFirstMib, r.mLastMib);
  }
  Autopilot::Uninstall();
  const double aPeak = BenchCommand::PeakRssMib();
  const std::filesystem::path aBareStore = aStore.Path() / "bare";
  std::filesystem::create_directories(aBareStore);
  const double aBare = BareProcessPeakMib(aBareStore);
  if (aBare <= 0) aCode = 1;
  fmt::print("peak resident memory: {:.1f} MiB; a bare headless run: {:.1f} MiB; goal {:.0f} MiB\n", aPeak, aBare,
             kMemoryLimitMib);
  pReport.mRssMib = aPeak;
  pReport.mRatio = aBare > 0 ? aPeak / aBare : 0;
  pReport.mPair = aBare;
  pReport.mBudget = kMemoryLimitMib;
  pReport.mUnit = "mib";
  return aCode;
}

}  // namespace

VX_REGISTER_BENCH(Matches, "matches", "whole matches of each mode from the main menu, headless: matches per second and memory",
                  RunMatchesBench);

}  // namespace vx::app
