// `vexhurl bench start`: how long a start takes, each start a fresh process, run several times with
// the GL driver's shader cache and the game's program cache switched off (cold) and on, in a folder
// of the bench's own filled by a first run (warm). Three kinds of start are timed:
//   as the game starts (`bench start-game-once`): the splash is the first scene; its first drawn
//     frame, counted from the process's launch (as the parent saw it) and from the window's opening;
//     then the splash runs as in the game until it asks for the main menu itself (its two seconds):
//     the menu's build, and its first drawn frame counted from the request;
//   the same with the menu asked for right after the splash's first frame
//     (`bench start-game-hurried-once`), the figure earlier rounds reported as the menu's;
//   the match court as the first scene (`bench start-once`), the figure before that.
// The ratio is the cold first frame of the game's start over the warm one. Goals, printed apart: the
// first frame within 200 ms, the menu within 250 ms, cold.
// `vexhurl bench window-memory`: the peak memory of the match court drawn for a while in a hidden
// window, over that of a bare window on the same driver (opened, swapped as many times, nothing
// drawn), each in a fresh process (`bench window-once` and `bench window-bare-once`), with warm
// caches as a player's second start has them.
#include <fmt/core.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>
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

namespace vx::app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kColdBudgetMs = 200.0;
constexpr double kMenuBudgetMs = 250.0;
constexpr int kMenuBuildIndex = 0;
constexpr int kPlayBuildIndex = 1;
constexpr int kSplashBuildIndex = 2;
constexpr int kMemoryFrames = 120;
constexpr int kMaxSplashFrames = 60 * 10;  // a splash that never asks for the menu still ends
constexpr double kWindowMemoryRatioGoal = 1.4;

double MillisSince(Clock::time_point pFrom) {
  return std::chrono::duration<double, std::milli>(Clock::now() - pFrom).count();
}

/// A start with a store of its own, as on a first run whatever the player's folder holds: opens a
/// hidden window, runs pBody (which prints its figures), closes everything. pBody gets the moment
/// the start began.
template <class F>
int WithFreshStart(F&& pBody) {
  const auto aBegin = Clock::now();
  const BenchStore aStore("start");
  int aCode = BenchCommand::StartHiddenWindow() ? 0 : 1;
  if (aCode == 0) {
    try {
      SceneLoader::InstallBuildList();
      pBody(aBegin, MillisSince(aBegin));
    } catch (const SceneFileError& e) {
      fmt::print(stderr, "vexhurl: {}\n", e.what());
      aCode = 1;
    }
    SceneManager::Instance().UnloadAll();
    StopPresentation();
  }
  return aCode;
}

/// The match court as the first scene; with pFrames > 0 it is drawn that many frames more and the
/// peak memory printed.
int StartOnce(int pFrames) {
  return WithFreshStart([pFrames](Clock::time_point pBegin, double pWindowMs) {
    const auto aBuild = Clock::now();
    SceneManager::Instance().Activate(SceneLoader::LoadFile("scenes/play.json", kPlayBuildIndex));
    const double aCourtMs = MillisSince(aBuild);
    Engine::Instance().RunFrame(1.0f / 60.0f);
    Renderer::Instance().Finish();
    fmt::print("start-once window_ms={:.1f} menu_ms={:.1f} first_frame_ms={:.1f}\n", pWindowMs, aCourtMs, MillisSince(pBegin));
    if (pFrames > 0) {
      Screen::SetTargetFrameRate(0);
      for (int i = 0; i < pFrames; ++i) Engine::Instance().RunFrame(1.0f / 60.0f);
      Renderer::Instance().Finish();
      fmt::print("window-once peak_mib={:.1f}\n", BenchCommand::PeakRssMib());
    }
  });
}

/// A start as the game makes it: the splash first, then the main menu asked for. With pWaitForSplash
/// the splash is run as the game runs it until it asks for the menu itself (the warm-up it starts
/// happens in those frames); else the menu is asked for right after the splash's first frame.
int StartAsTheGame(bool pWaitForSplash) {
  return WithFreshStart([pWaitForSplash](Clock::time_point pBegin, double pWindowMs) {
    SceneManager& aScenes = SceneManager::Instance();
    aScenes.Activate(SceneLoader::LoadFile(aScenes.BuildList().at(kSplashBuildIndex).mFile, kSplashBuildIndex));
    Engine::Instance().RunFrame(1.0f / 60.0f);
    Renderer::Instance().Finish();
    // The parent takes this line's arrival for the first frame as counted from the launch.
    fmt::print("start-game-once window_ms={:.1f} first_frame_ms={:.1f}\n", pWindowMs, MillisSince(pBegin));
    std::fflush(stdout);
    int aSplashFrames = 1;
    if (pWaitForSplash) {
      for (; !aScenes.LoadPending() && aSplashFrames < kMaxSplashFrames; ++aSplashFrames) Engine::Instance().RunFrame(1.0f / 60.0f);
      Renderer::Instance().Finish();
    } else {
      aScenes.LoadSceneAsync(kMenuBuildIndex);
    }
    // The menu is built at the end of the next frame and drawn in it.
    const auto aAsked = Clock::now();
    double aBuiltMs = 0;
    aScenes.SceneLoaded.Subscribe(&aBuiltMs, [&aBuiltMs, aAsked](int) { aBuiltMs = MillisSince(aAsked); });
    Engine::Instance().RunFrame(1.0f / 60.0f);
    Renderer::Instance().Finish();
    const double aMenuMs = MillisSince(aAsked);
    aScenes.SceneLoaded.Unsubscribe(&aBuiltMs);
    fmt::print("start-game-once splash_frames={} menu_built_ms={:.1f} menu_frame_ms={:.1f}\n", aSplashFrames, aBuiltMs, aMenuMs);
  });
}

int RunStartOnce(const BenchOptions&, BenchReport&) { return StartOnce(0); }
int RunStartGameOnce(const BenchOptions&, BenchReport&) { return StartAsTheGame(true); }
int RunStartHurriedOnce(const BenchOptions&, BenchReport&) { return StartAsTheGame(false); }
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

struct ChildRun {
  std::string mOut;    ///< what it printed ("" on failure)
  double mFirstLineMs = 0;  ///< from just before its launch to its first line of figures
};

/// One fresh run of `vexhurl bench pName` with pEnvironment before it.
ChildRun RunChild(const std::string& pEnvironment, const std::string& pName) {
  const std::string aSelf = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string aCommand = pEnvironment + " exec '" + aSelf + "' bench " + pName;
  ChildRun r;
  const auto aLaunch = Clock::now();
  FILE* aPipe = ::popen(aCommand.c_str(), "r");
  if (!aPipe) return r;
  std::string aOut;
  char aBuffer[512];
  while (std::fgets(aBuffer, sizeof aBuffer, aPipe)) {
    // The child prints its figures right after the frame it times: the line's arrival marks it.
    if (aOut.empty()) r.mFirstLineMs = MillisSince(aLaunch);
    aOut += aBuffer;
  }
  if (::pclose(aPipe) == 0) r.mOut = std::move(aOut);
  return r;
}

std::optional<double> FieldOf(const std::string& pLine, const std::string& pName) {
  const std::size_t aAt = pLine.find(" " + pName + "=");
  if (aAt == std::string::npos) return std::nullopt;
  return std::stod(pLine.substr(aAt + pName.size() + 2));
}

/// Figures of several starts, by name; "launch_ms" is what the parent measured.
using StartTimes = std::map<std::string, std::vector<double>>;

/// Runs pRuns starts of kind pName in fresh processes with pEnvironment before the command, keeping
/// the figures pFields; false when one fails.
bool TimeStarts(const std::string& pEnvironment, const std::string& pName, const std::vector<std::string>& pFields,
                int pRuns, StartTimes& pTimes) {
  for (int i = 0; i < pRuns; ++i) {
    const ChildRun r = RunChild(pEnvironment, pName);
    for (const std::string& f : pFields) {
      const std::optional<double> v = FieldOf(r.mOut, f);
      if (!v) return false;
      pTimes[f].push_back(*v);
    }
    pTimes["launch_ms"].push_back(r.mFirstLineMs);
  }
  return true;
}

/// The environment of a warm start: the driver's shader cache and the game's program cache, both
/// in pFolder.
std::string WarmCaches(const BenchFolder& pFolder) {
  const std::string aPath = pFolder.Path().string();
  return "MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR='" + aPath + "' VEXHURL_CACHE_DIR='" + aPath + "'";
}

int RunStartBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const int aRuns = pOptions.mIterations > 0 ? pOptions.mIterations : 5;
  const BenchFolder aCache("shader-cache");
  const std::string aColdEnv = "MESA_SHADER_CACHE_DISABLE=true VEXHURL_CACHE_DIR=off";
  const std::string aWarmEnv = WarmCaches(aCache);
  const std::vector<std::string> aGame = {"first_frame_ms", "menu_built_ms", "menu_frame_ms"};
  const std::vector<std::string> aCourt = {"first_frame_ms", "menu_ms"};
  StartTimes aCold, aWarm, aColdHurried, aWarmHurried, aColdCourt, aWarmCourt, aPriming;
  const bool aOk = TimeStarts(aColdEnv, "start-game-once", aGame, aRuns, aCold) &&
                   TimeStarts(aColdEnv, "start-game-hurried-once", aGame, aRuns, aColdHurried) &&
                   TimeStarts(aColdEnv, "start-once", aCourt, aRuns, aColdCourt) &&
                   TimeStarts(aWarmEnv, "start-game-once", aGame, 1, aPriming) &&
                   TimeStarts(aWarmEnv, "start-game-hurried-once", aGame, 1, aPriming) &&
                   TimeStarts(aWarmEnv, "start-once", aCourt, 1, aPriming) &&
                   TimeStarts(aWarmEnv, "start-game-once", aGame, aRuns, aWarm) &&
                   TimeStarts(aWarmEnv, "start-game-hurried-once", aGame, aRuns, aWarmHurried) &&
                   TimeStarts(aWarmEnv, "start-once", aCourt, aRuns, aWarmCourt);
  if (!aOk) {
    fmt::print(stderr, "vexhurl: bench start: a start failed\n");
    return 1;
  }
  auto m = [](StartTimes& t, const char* pField) { return BenchCommand::Median(t[pField]); };
  for (auto [aWord, aTimes, aHurried, aCourtTimes] : {std::tuple{"cold", &aCold, &aColdHurried, &aColdCourt},
                                                      std::tuple{"warm", &aWarm, &aWarmHurried, &aWarmCourt}})
    fmt::print("start, {}, {} runs: the splash's first frame {:.1f} ms after the window began ({:.1f} ms after launch); "
               "the menu the splash asks for built {:.1f} ms and drawn {:.1f} ms after it was asked for; asked for "
               "after the splash's first frame: built {:.1f} ms, drawn {:.1f} ms; the match court as the first scene: "
               "first frame {:.1f} ms (court built in {:.1f} ms)\n",
               aWord, aRuns, m(*aTimes, "first_frame_ms"), m(*aTimes, "launch_ms"), m(*aTimes, "menu_built_ms"),
               m(*aTimes, "menu_frame_ms"), m(*aHurried, "menu_built_ms"), m(*aHurried, "menu_frame_ms"),
               m(*aCourtTimes, "first_frame_ms"), m(*aCourtTimes, "menu_ms"));
  fmt::print("start goals, cold: the first frame within {:.0f} ms, the menu within {:.0f} ms\n", kColdBudgetMs, kMenuBudgetMs);
  const double aColdFirst = m(aCold, "first_frame_ms"), aWarmFirst = m(aWarm, "first_frame_ms");
  pReport.mMedianUs = aColdFirst * 1000.0;
  pReport.mRatio = aWarmFirst > 0 ? aColdFirst / aWarmFirst : 0;
  pReport.mPair = aWarmFirst;
  pReport.mBudget = kColdBudgetMs;
  pReport.mUnit = "ms";
  return 0;
}

int RunWindowMemoryBench(const BenchOptions& pOptions, BenchReport& pReport) {
  const int aRuns = pOptions.mIterations > 0 ? pOptions.mIterations : 3;
  const BenchFolder aCache("shader-cache");
  const std::string aEnv = WarmCaches(aCache);
  std::vector<double> aGame, aBare;
  // The first runs fill the caches: the driver's takes a few, as it writes some of its files after
  // the program has gone on.
  constexpr int kPrimingRuns = 3;
  for (int i = -kPrimingRuns; i < aRuns; ++i) {
    const std::optional<double> g = FieldOf(RunChild(aEnv, "window-once").mOut, "peak_mib");
    const std::optional<double> b = FieldOf(RunChild(aEnv, "window-bare-once").mOut, "peak_mib");
    if (!g || !b) {
      fmt::print(stderr, "bench window-memory: a run failed\n");
      return 1;
    }
    if (i < 0) continue;
    aGame.push_back(*g);
    aBare.push_back(*b);
  }
  const double aGameMib = BenchCommand::Median(aGame), aBareMib = BenchCommand::Median(aBare);
  fmt::print("window-memory: {} runs each; the match court for {} frames: peak {:.1f} MiB; a bare window: peak {:.1f} MiB; "
             "goal at most {:.1f} times the bare window\n",
             aRuns, kMemoryFrames, aGameMib, aBareMib, kWindowMemoryRatioGoal);
  pReport.mRatio = aBareMib > 0 ? aGameMib / aBareMib : 0;
  pReport.mRssMib = aGameMib;
  pReport.mPair = aBareMib;
  pReport.mUnit = "mib";
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(WindowMemory, "window-memory", "peak memory of the drawn match court against a bare window on the same driver",
                  RunWindowMemoryBench);
VX_REGISTER_BENCH(WindowOnce, "window-once", "the match court drawn in a hidden window (what `bench window-memory` runs)",
                  RunWindowOnce);
VX_REGISTER_BENCH(BareWindowOnce, "window-bare-once", "a bare hidden window swapped (what `bench window-memory` runs)",
                  RunBareWindowOnce);
VX_REGISTER_BENCH(Start, "start", "cold and warm starts (shader cache off and on): the splash's first frame, then the menu's",
                  RunStartBench);
VX_REGISTER_BENCH(StartGameOnce, "start-game-once",
                  "one start as the game makes it: the splash's first frame, then the menu's once the splash asks (what `bench start` runs)",
                  RunStartGameOnce);
VX_REGISTER_BENCH(StartGameHurriedOnce, "start-game-hurried-once",
                  "one start as the game makes it, the menu asked for after the splash's first frame (what `bench start` runs)",
                  RunStartHurriedOnce);
VX_REGISTER_BENCH(StartOnce, "start-once", "one start with the match court as the first scene (what `bench start` runs)",
                  RunStartOnce);

}  // namespace vx::app
