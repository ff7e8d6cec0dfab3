#include "app/GameLoop.h"

#include <fmt/core.h>

#include <atomic>
#include <csignal>
#include <filesystem>

#include "platform/io/Assets.h"
#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/SettingsStore.h"

namespace vx::app {

namespace {

constexpr int kSplashBuildIndex = 2;
std::atomic<bool> gStopRequested{false};

void OnStopSignal(int) { gStopRequested = true; }

// The store folds its log into the main file between scenes, never in the middle of a match.
class CheckpointOnLoad {
 public:
  void OnSceneLoaded(int) { SettingsStore::Instance().Checkpoint(); }
};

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
  if (!pOptions.mHeadless) {
    fmt::print(stderr, "vexhurl: the window is not available yet in this version; run with --headless\n");
    return 2;
  }
  if (!pOptions.mScreenshot.empty()) {
    fmt::print(stderr, "vexhurl: --screenshot is not available yet in this version\n");
    return 2;
  }
  Engine& aEngine = Engine::Instance();
  aEngine.SetHeadless(pOptions.mHeadless);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  CheckpointOnLoad aCheckpoint;
  SceneManager& aScenes = SceneManager::Instance();
  try {
    SceneLoader::InstallBuildList();
    aScenes.SceneLoaded.Subscribe(&aCheckpoint, &CheckpointOnLoad::OnSceneLoaded);
    aScenes.Activate(FirstScene(pOptions.mScene));
    for (int aFrame = 0; !pOptions.mFrames || aFrame < *pOptions.mFrames; ++aFrame) {
      if (gStopRequested || aEngine.QuitRequested()) break;
      aEngine.RunFrame(pOptions.mFixedDt);
    }
  } catch (const SceneFileError& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    aScenes.SceneLoaded.UnsubscribeAll(&aCheckpoint);
    aScenes.UnloadAll();
    return 1;
  } catch (const std::invalid_argument& e) {
    fmt::print(stderr, "vexhurl: {}\n", e.what());
    aScenes.SceneLoaded.UnsubscribeAll(&aCheckpoint);
    return 2;
  }
  aScenes.SceneLoaded.UnsubscribeAll(&aCheckpoint);
  aScenes.UnloadAll();
  SettingsStore::Instance().Checkpoint();
  return 0;
}

}  // namespace vx::app
