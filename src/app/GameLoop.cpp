#include "app/GameLoop.h"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/MenuPilot.h"
#include "app/Presentation.h"
#include "platform/render/Screen.h"

#include "platform/io/Assets.h"
#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/web/WebHost.h"
#include "services/EventLog.h"

namespace vx::app {

namespace {

constexpr int kSplashBuildIndex = 2;
/// The scenes the game opens by index: the menu and practice court, the match court, the splash.
constexpr const char* kNeededScenes[] = {"the menu and practice court", "the match court", "the splash screen"};
// The signal that asked the program to stop (0: none). The handler only records it; the frame
// loop looks between frames, so a write in hand always finishes first.
std::atomic<int> gStopSignal{0};

void OnStopSignal(int pSignal) { gStopSignal = pSignal; }

/// The build list names every scene the game opens by index, or the file is refused.
void RequireBuildList(const std::string& pFile) {
  const std::size_t aHave = SceneManager::Instance().BuildList().size();
  if (aHave >= std::size(kNeededScenes)) return;
  std::string aMissing;
  for (std::size_t i = aHave; i < std::size(kNeededScenes); ++i)
    aMissing += fmt::format("{}{} ({})", aMissing.empty() ? "" : ", ", i, kNeededScenes[i]);
  throw SceneFileError(pFile, "", "scenes",
                       fmt::format("the game needs at least {} scenes; {} listed, missing entry {}", std::size(kNeededScenes),
                                   aHave, aMissing));
}

// A windowed frame longer than this (a stall, a debugger) counts as this long.
constexpr float kLongestFrame = 0.25f;
// A screenshot without --frames is taken once this much game time has passed since the last scene
// load (the splash hands over to the menu after two seconds), or at the latest after kLongestSettle.
constexpr float kSettleSeconds = 2.5f;
constexpr float kLongestSettle = 60.0f;

/// Runs pBody; a bad file or argument met on the way is reported and gives the exit code.
template <class F>
bool Guarded(int& pCode, F&& pBody) {
  try {
    pBody();
    return true;
  } catch (const SceneFileError& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    pCode = 1;
  } catch (const std::invalid_argument& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    pCode = 2;
  } catch (const std::exception& e) {
    // A missing or unreadable data file met while building a scene: say which, never crash.
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    pCode = 1;
  }
  return false;
}

/// The first scene: a build-list name, a scene file, or the splash.
std::unique_ptr<Scene> FirstScene(const std::string& pScene) {
  SceneManager& aScenes = SceneManager::Instance();
  if (pScene.empty()) return SceneLoader::LoadFile(aScenes.BuildList().at(kSplashBuildIndex).mFile, kSplashBuildIndex);
  if (const int aIndex = aScenes.BuildIndexOf(pScene); aIndex >= 0)
    return SceneLoader::LoadFile(aScenes.BuildList()[static_cast<std::size_t>(aIndex)].mFile, aIndex);
  if (!std::filesystem::exists(pScene)) {
    std::string aKnown;
    for (const auto& e : aScenes.BuildList()) aKnown += (aKnown.empty() ? "" : ", ") + e.mName;
    throw std::invalid_argument(fmt::format("no scene \"{}\": give a scene file or one of {}", pScene, aKnown));
  }
  return SceneLoader::LoadFile(std::filesystem::absolute(pScene).string());
}

}  // namespace

int GameLoop::Run(const Options& pOptions) {
  const bool aScreenshot = !pOptions.mScreenshot.empty();
  if (aScreenshot && pOptions.mHeadless) {
    fmt::print(stderr, "vexhurl: --screenshot draws, so it cannot go with --headless\n");
    return 2;
  }
  PresentationOptions aPresentation;
  aPresentation.mHeadless = pOptions.mHeadless;
  aPresentation.mWindowSize = pOptions.mWindowSize;
  aPresentation.mFullscreen = pOptions.mFullscreen;
  aPresentation.mVisible = !aScreenshot;  // a screenshot run draws into a hidden window
  aPresentation.mSound = !aScreenshot;
  if (int w = 0, h = 0; !pOptions.mWindowSize.empty() && !ParseWindowSize(pOptions.mWindowSize, w, h)) {
    fmt::print(stderr, "vexhurl: --window wants WIDTHxHEIGHT, such as 1280x720 (got \"{}\")\n", pOptions.mWindowSize);
    return 2;
  }
  if (std::error_code aError; !std::filesystem::is_directory(Assets::Root(), aError)) {
    const bool aNamed = std::getenv("VEXHURL_ASSET_DIR") && *std::getenv("VEXHURL_ASSET_DIR");
    fmt::print(stderr, "vexhurl: no assets folder at {}{}\n", Assets::Root().string(),
               aNamed ? " (named by VEXHURL_ASSET_DIR)" : "");
    return 1;
  }
  // The command line was fine: a window or a device that cannot be had is a failure at run time.
  if (!StartPresentation(aPresentation)) return 1;
  // Headless and screenshot runs step fixed frames as fast as they can; a window runs on the clock.
  const bool aFixedFrames = pOptions.mHeadless || aScreenshot;
  if (aFixedFrames) Screen::SetTargetFrameRate(0);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  SceneManager& aScenes = SceneManager::Instance();
  // A mode with a scene of its own is simply set; from the main menu the menu pilot starts it.
  std::unique_ptr<MenuPilot> aPilot;
  if (pOptions.mMode) {
    const auto aMode = static_cast<GameModeHandler::GameMode>(*pOptions.mMode);
    if (!pOptions.mScene.empty()) {
      GameModeHandler::SetGameMode(aMode);
    } else {
      aPilot = std::make_unique<MenuPilot>(aMode, pOptions.mMatches, [](const MenuPilot::Summary& s) {
        fmt::print("{}\n", MenuPilot::SummaryLine(s));
        std::fflush(stdout);
      });
    }
  }
  // The event log names every scene the run passes through, so a run can be followed from outside.
  aScenes.SceneLoaded.Subscribe(&aScenes, [&aScenes](int pBuildIndex) {
    const auto& aList = aScenes.BuildList();
    const bool aListed = pBuildIndex >= 0 && static_cast<std::size_t>(pBuildIndex) < aList.size();
    EventLog::Write("scene", {{"index", pBuildIndex}, {"name", aListed ? aList[static_cast<std::size_t>(pBuildIndex)].mName : ""}});
  });
  // Frames run through WebHost: in a loop here on the desktop, from the browser's frame callback
  // in a page, where this function returns at once and the end comes from inside a frame.
  struct Loop {
    int mFrame = 0;
    int mCode = 0;
    std::chrono::steady_clock::time_point mLast;
    std::unique_ptr<MenuPilot> mPilot;
    // Game seconds since the last scene load, for a screenshot that waits for the scene to settle.
    float mSinceLoad = 0, mSettling = 0;
  };
  auto aLoop = std::make_shared<Loop>();
  aLoop->mPilot = std::move(aPilot);
  aScenes.SceneLoaded.Subscribe(aLoop.get(), [aLoop](int) { aLoop->mSinceLoad = 0; });
  const Options aOptions = pOptions;
  auto aFinish = [aLoop, aOptions, aScreenshot] {
    SceneManager& aScenes = SceneManager::Instance();
    if (aLoop->mCode == 0) {
      if (aScreenshot && !SaveScreenshot(aOptions.mScreenshot)) aLoop->mCode = 1;
      if (aLoop->mPilot && aLoop->mPilot->ExitCode() != 0) aLoop->mCode = aLoop->mPilot->ExitCode();
    }
    aScenes.UnloadAll();
    aScenes.SceneLoaded.Unsubscribe(&aScenes);
    aScenes.SceneLoaded.Unsubscribe(aLoop.get());
    aLoop->mPilot.reset();
    StopPresentation();
    SettingsStore::Instance().Checkpoint();
    if (const int aSignal = gStopSignal.exchange(0); aSignal != 0 && aLoop->mCode == 0) {
      // Stopped from outside, between two frames: the frame in hand (and any save it made) was
      // finished first. The usual shell code says why the run ended.
      fmt::print(stderr, "vexhurl: stopped by {}; the frame in hand and its saves were finished first\n",
                 aSignal == SIGTERM ? "SIGTERM" : aSignal == SIGINT ? "SIGINT" : "a signal");
      aLoop->mCode = 128 + aSignal;
    }
  };
  if (!Guarded(aLoop->mCode, [&] {
        SceneLoader::InstallBuildList();
        RequireBuildList("scenes/scenes.json");
        aScenes.Activate(FirstScene(pOptions.mScene));
      })) {
    aFinish();
    return aLoop->mCode;
  }
  aLoop->mLast = std::chrono::steady_clock::now();  // the first scene's loading is not a frame's time
  WebHost::RunFrames([aLoop, aOptions, aFixedFrames, aFinish] {
    Engine& aEngine = Engine::Instance();
    bool aMore = (!aOptions.mFrames || aLoop->mFrame < *aOptions.mFrames) && gStopSignal == 0 && !aEngine.QuitRequested();
    if (aMore && aOptions.mSettleForScreenshot) {
      const bool aSettled = aLoop->mSinceLoad >= kSettleSeconds && !SceneManager::Instance().LoadPending();
      aMore = !aSettled && aLoop->mSettling < kLongestSettle;
      aLoop->mSinceLoad += aOptions.mFixedDt;
      aLoop->mSettling += aOptions.mFixedDt;
    }
    if (aMore && Guarded(aLoop->mCode, [&] {
          float aDt = aOptions.mFixedDt;
          if (!aFixedFrames) {
            const auto aNow = std::chrono::steady_clock::now();
            aDt = std::min(std::chrono::duration<float>(aNow - aLoop->mLast).count(), kLongestFrame);
            aLoop->mLast = aNow;
          }
          aEngine.RunFrame(aDt);
          if (aLoop->mFrame == 0) WebHost::FirstFrameShown();
          ++aLoop->mFrame;
        }))
      return true;
    aFinish();
    return false;
  });
  return aLoop->mCode;
}

}  // namespace vx::app
