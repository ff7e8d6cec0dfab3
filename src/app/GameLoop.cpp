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

  Engine& aEngine = Engine::Instance();
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  SceneManager& aScenes = SceneManager::Instance();
  int aCode = 0;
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
  // Game seconds since the last scene load, for a screenshot that waits for the scene to settle.
  float aSinceLoad = 0, aSettling = 0;
  aScenes.SceneLoaded.Subscribe(&aSinceLoad, [&aSinceLoad](int) { aSinceLoad = 0; });
  try {
    SceneLoader::InstallBuildList();
    RequireBuildList("scenes/scenes.json");
    aScenes.Activate(FirstScene(pOptions.mScene));
    auto aLast = std::chrono::steady_clock::now();
    for (int aFrame = 0; !pOptions.mFrames || aFrame < *pOptions.mFrames; ++aFrame) {
      if (gStopSignal != 0 || aEngine.QuitRequested()) break;
      if (pOptions.mSettleForScreenshot) {
        if ((aSinceLoad >= kSettleSeconds && !aScenes.LoadPending()) || aSettling >= kLongestSettle) break;
        aSinceLoad += pOptions.mFixedDt;
        aSettling += pOptions.mFixedDt;
      }
      float aDt = pOptions.mFixedDt;
      if (!aFixedFrames) {
        const auto aNow = std::chrono::steady_clock::now();
        aDt = std::min(std::chrono::duration<float>(aNow - aLast).count(), kLongestFrame);
        aLast = aNow;
      }
      aEngine.RunFrame(aDt);
    }
    if (aScreenshot && !SaveScreenshot(pOptions.mScreenshot)) aCode = 1;
    if (aPilot && aPilot->ExitCode() != 0) aCode = aPilot->ExitCode();
  } catch (const SceneFileError& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    aCode = 1;
  } catch (const std::invalid_argument& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    aCode = 2;
  } catch (const std::exception& e) {
    // A missing or unreadable data file met while building a scene: say which, never crash.
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    aCode = 1;
  }
  aScenes.UnloadAll();
  aScenes.SceneLoaded.Unsubscribe(&aScenes);
  aScenes.SceneLoaded.Unsubscribe(&aSinceLoad);
  aPilot.reset();
  StopPresentation();
  SettingsStore::Instance().Checkpoint();
  if (const int aSignal = gStopSignal.exchange(0); aSignal != 0 && aCode == 0) {
    // Stopped from outside, between two frames: the frame in hand (and any save it made) was
    // finished first. The usual shell code says why the run ended.
    fmt::print(stderr, "vexhurl: stopped by {}; the frame in hand and its saves were finished first\n",
               aSignal == SIGTERM ? "SIGTERM" : aSignal == SIGINT ? "SIGINT" : "a signal");
    aCode = 128 + aSignal;
  }
  return aCode;
}

}  // namespace vx::app
