#include "app/GameLoop.h"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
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
std::atomic<bool> gStopRequested{false};

void OnStopSignal(int) { gStopRequested = true; }

// A windowed frame longer than this (a stall, a debugger) counts as this long.
constexpr float kLongestFrame = 0.25f;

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
  if (!StartPresentation(aPresentation)) return 2;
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
  };
  auto aLoop = std::make_shared<Loop>();
  aLoop->mPilot = std::move(aPilot);
  const Options aOptions = pOptions;
  auto aFinish = [aLoop, aOptions, aScreenshot] {
    SceneManager& aScenes = SceneManager::Instance();
    if (aLoop->mCode == 0) {
      if (aScreenshot && !SaveScreenshot(aOptions.mScreenshot)) aLoop->mCode = 1;
      if (aLoop->mPilot && aLoop->mPilot->ExitCode() != 0) aLoop->mCode = aLoop->mPilot->ExitCode();
    }
    aScenes.UnloadAll();
    aScenes.SceneLoaded.Unsubscribe(&aScenes);
    aLoop->mPilot.reset();
    StopPresentation();
    SettingsStore::Instance().Checkpoint();
  };
  if (!Guarded(aLoop->mCode, [&] {
        SceneLoader::InstallBuildList();
        aScenes.Activate(FirstScene(pOptions.mScene));
      })) {
    aFinish();
    return aLoop->mCode;
  }
  aLoop->mLast = std::chrono::steady_clock::now();  // the first scene's loading is not a frame's time
  WebHost::RunFrames([aLoop, aOptions, aFixedFrames, aFinish] {
    Engine& aEngine = Engine::Instance();
    const bool aMore = (!aOptions.mFrames || aLoop->mFrame < *aOptions.mFrames) && !gStopRequested &&
                       !aEngine.QuitRequested();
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
