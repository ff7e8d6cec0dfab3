// `vexhurl bench start`: how long a start takes, from opening the window to the first frame of the
// menu drawn (and, within it, how long the menu scene takes to build). Each start is a fresh process
// (`bench start-once`), run several times with the GL driver's shader cache switched off (cold) and
// on with a cache of its own filled by a first run (warm). The ratio is the cold start over the warm.
// Goals, printed apart: a cold first frame within 200 ms, the menu built within 250 ms.
// `vexhurl bench window-memory`: the peak memory of the menu drawn for a while in a hidden window,
// over that of a bare window on the same driver (opened, swapped as many times, nothing drawn),
// each in a fresh process (`bench window-once` and `bench window-bare-once`).
#include <fmt/core.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/BenchCommand.h"
#include "app/Presentation.h"
#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/SettingsStore.h"

namespace vx::app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kColdBudgetMs = 200.0;
constexpr int kPlayBuildIndex = 1;
constexpr int kMemoryFrames = 120;
constexpr double kWindowMemoryRatioGoal = 1.4;

double MillisSince(Clock::time_point pFrom) {
  return std::chrono::duration<double, std::milli>(Clock::now() - pFrom).count();
}

/// One start; with pFrames > 0 the menu is drawn that many frames more and the peak memory printed.
int StartOnce(int pFrames) {
  const auto aBegin = Clock::now();
  // A store of its own: a start as on a first run, whatever the player's folder holds.
  const std::filesystem::path aStore =
      std::filesystem::temp_directory_path() / fmt::format("vexhurl-bench-start-{}", ::getpid());
  std::filesystem::create_directories(aStore);
  SettingsStore::UseFolder(aStore);
  PresentationOptions aOptions;
  aOptions.mWindowSize = "1280x720";
  aOptions.mVisible = false;
  aOptions.mSound = false;
  if (!StartPresentation(aOptions)) return 1;
  const double aWindowMs = MillisSince(aBegin);
  int aCode = 0;
  try {
    SceneLoader::InstallBuildList();
    const auto aBuild = Clock::now();
    SceneManager::Instance().Activate(SceneLoader::LoadFile("scenes/play.json", kPlayBuildIndex));
    const double aMenuMs = MillisSince(aBuild);
    Engine::Instance().RunFrame(1.0f / 60.0f);
    Renderer::Instance().Finish();
    fmt::print("start-once window_ms={:.1f} menu_ms={:.1f} first_frame_ms={:.1f}\n", aWindowMs, aMenuMs,
               MillisSince(aBegin));
    if (pFrames > 0) {
      Screen::SetTargetFrameRate(0);
      for (int i = 0; i < pFrames; ++i) Engine::Instance().RunFrame(1.0f / 60.0f);
      Renderer::Instance().Finish();
      fmt::print("window-once peak_mib={:.1f}\n", BenchCommand::PeakRssMib());
    }
  } catch (const SceneFileError& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    aCode = 1;
  }
  SceneManager::Instance().UnloadAll();
  StopPresentation();
  SettingsStore::CloseInstance();
  std::error_code aIgnored;
  std::filesystem::remove_all(aStore, aIgnored);
  return aCode;
}

int RunStartOnce(const BenchOptions&, BenchReport&) { return StartOnce(0); }
int RunWindowOnce(const BenchOptions&, BenchReport&) { return StartOnce(kMemoryFrames); }

int RunBareWindowOnce(const BenchOptions&, BenchReport&) {
  Window::Options aOptions;
  aOptions.mWidth = 1280;
  aOptions.mHeight = 720;
  aOptions.mVisible = false;
  if (!Window::Instance().Open(aOptions)) return 1;
  Screen::SetTargetFrameRate(0);
  for (int i = 0; i < kMemoryFrames + 1; ++i) Window::Instance().Present();
  fmt::print("window-bare-once peak_mib={:.1f}\n", BenchCommand::PeakRssMib());
  Window::Instance().Close();
  return 0;
}

/// The output of one fresh run of `vexhurl bench pName` with pEnvironment before it ("" on failure).
std::string RunChild(const std::string& pEnvironment, const std::string& pName) {
  const std::string aSelf = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string aCommand = pEnvironment + " '" + aSelf + "' bench " + pName;
  FILE* aPipe = ::popen(aCommand.c_str(), "r");
  if (!aPipe) return "";
  std::string aOut;
  char aBuffer[512];
  while (std::fgets(aBuffer, sizeof aBuffer, aPipe)) aOut += aBuffer;
  return ::pclose(aPipe) == 0 ? aOut : "";
}

struct StartTimes {
  std::vector<double> mFirstFrameMs, mMenuMs;
};

std::optional<double> FieldOf(const std::string& pLine, const std::string& pName) {
  const std::size_t aAt = pLine.find(pName + "=");
  if (aAt == std::string::npos) return std::nullopt;
  return std::stod(pLine.substr(aAt + pName.size() + 1));
}

/// Runs pRuns starts in fresh processes with pEnvironment before the command; false when one fails.
bool TimeStarts(const std::string& pEnvironment, int pRuns, StartTimes& pTimes) {
  for (int i = 0; i < pRuns; ++i) {
    const std::string aOut = RunChild(pEnvironment, "start-once");
    const std::optional<double> aFirst = FieldOf(aOut, "first_frame_ms"), aMenu = FieldOf(aOut, "menu_ms");
    if (!aFirst || !aMenu) return false;
    pTimes.mFirstFrameMs.push_back(*aFirst);
    pTimes.mMenuMs.push_back(*aMenu);
  }
  return true;
}

int RunStartBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const int aRuns = pOptions.mIterations > 0 ? pOptions.mIterations : 5;
  const std::filesystem::path aCache =
      std::filesystem::temp_directory_path() / fmt::format("vexhurl-bench-shader-cache-{}", ::getpid());
  std::filesystem::create_directories(aCache);
  StartTimes aCold, aWarm, aPriming;
  const std::string aWarmEnv = "MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR='" + aCache.string() + "'";
  const bool aOk = TimeStarts("MESA_SHADER_CACHE_DISABLE=true", aRuns, aCold) && TimeStarts(aWarmEnv, 1, aPriming) &&
                   TimeStarts(aWarmEnv, aRuns, aWarm);
  std::error_code aIgnored;
  std::filesystem::remove_all(aCache, aIgnored);
  if (!aOk) {
    fmt::print(stderr, "bench start: a start failed\n");
    return 1;
  }
  const double aColdFirst = BenchCommand::Median(aCold.mFirstFrameMs), aWarmFirst = BenchCommand::Median(aWarm.mFirstFrameMs);
  fmt::print("start: {} runs each; cold: first frame {:.1f} ms, menu built in {:.1f} ms; warm: first frame {:.1f} ms, "
             "menu built in {:.1f} ms; budget {:.0f} ms cold\n",
             aRuns, aColdFirst, BenchCommand::Median(aCold.mMenuMs), aWarmFirst, BenchCommand::Median(aWarm.mMenuMs),
             kColdBudgetMs);
  pReport.mMedianUs = aColdFirst * 1000.0;
  pReport.mRatio = aWarmFirst > 0 ? aColdFirst / aWarmFirst : 0;
  pReport.mPair = aWarmFirst;
  pReport.mBudget = kColdBudgetMs;
  pReport.mUnit = "ms";
  return 0;
}

int RunWindowMemoryBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const int aRuns = pOptions.mIterations > 0 ? pOptions.mIterations : 3;
  std::vector<double> aGame, aBare;
  for (int i = 0; i < aRuns; ++i) {
    const std::optional<double> g = FieldOf(RunChild("", "window-once"), "peak_mib");
    const std::optional<double> b = FieldOf(RunChild("", "window-bare-once"), "peak_mib");
    if (!g || !b) {
      fmt::print(stderr, "bench window-memory: a run failed\n");
      return 1;
    }
    aGame.push_back(*g);
    aBare.push_back(*b);
  }
  const double aGameMib = BenchCommand::Median(aGame), aBareMib = BenchCommand::Median(aBare);
  fmt::print("window-memory: {} runs each; the menu for {} frames: peak {:.1f} MiB; a bare window: peak {:.1f} MiB; "
             "goal at most {:.1f} times the bare window\n",
             aRuns, kMemoryFrames, aGameMib, aBareMib, kWindowMemoryRatioGoal);
  pReport.mRatio = aBareMib > 0 ? aGameMib / aBareMib : 0;
  pReport.mRssMib = aGameMib;
  pReport.mPair = aBareMib;
  pReport.mUnit = "mib";
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(WindowMemory, "window-memory", "peak memory of the drawn menu against a bare window on the same driver",
                  RunWindowMemoryBench);
VX_REGISTER_BENCH(WindowOnce, "window-once", "the menu drawn in a hidden window (what `bench window-memory` runs)",
                  RunWindowOnce);
VX_REGISTER_BENCH(BareWindowOnce, "window-bare-once", "a bare hidden window swapped (what `bench window-memory` runs)",
                  RunBareWindowOnce);
VX_REGISTER_BENCH(Start, "start", "cold and warm starts (shader cache off and on) to the menu's first frame", RunStartBench);
VX_REGISTER_BENCH(StartOnce, "start-once", "one start to the menu's first frame (what `bench start` runs)", RunStartOnce);

}  // namespace vx::app
