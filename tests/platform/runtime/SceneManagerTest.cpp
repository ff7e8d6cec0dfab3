// Scene loads: the old scene is gone before the new one is built, survivors go across, and a
// builder that fails leaves the survivors running.
#include "platform/runtime/SceneManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/LifecycleProbe.h"

namespace vx {
namespace {

using Probe = test::LifecycleProbe;
// Drives scene loads through the engine's frame loop, with builders written in the tests that make
// a scene in code or throw. LoadSceneAsync is followed by Frames, which carries the load out, so
// the outcome is checked after the frames. The manager is one shared instance and the probes write
// to one shared log, so the fixture clears the log and sets the build list before each test.
std::vector<std::string>& gLog = test::gLifecycleLog;

class SceneManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gLog.clear();
    SceneManager::Instance().SetBuildList({{"first", "first.json"}, {"next", "next.json"}});
  }
  // The first test's builder captures that test's locals by reference, so it must not stay in the
  // shared manager once the test has ended.
  void TearDown() override {
    SceneManager::Instance().SetBuildList({});
    SceneManager::Instance().SetBuilder(nullptr);
    EngineFixture::TearDown();
  }
};

TEST_F(SceneManagerTest, OldSceneIsGoneBeforeTheNewOneIsBuiltAndSurvivorsGoAcross) {
  SceneObject& aKeep = GetScene().CreateObject("Keep");
  Ref<Probe> aKept = &aKeep.AddComponent<Probe>("keep");
  aKeep.DontDestroyOnLoad();
  Ref<SceneObject> aDropped = &GetScene().CreateObject("Drop");
  aDropped->AddComponent<Probe>("drop");
  Frames(1);
  // Both start at the opposite of what is expected, so a builder that is never called fails the
  // checks too.
  bool aDroppedAtBuild = true, aKeptAtBuild = false;
  SceneManager::Instance().SetBuilder([&](const SceneManager::Entry& e, int pIndex) {
    aDroppedAtBuild = static_cast<bool>(aDropped);
    aKeptAtBuild = static_cast<bool>(aKept);
    gLog.push_back("build");
    auto aScene = std::make_unique<Scene>(e.mName, pIndex);
    aScene->CreateObject("New").AddComponent<Probe>("new");
    return aScene;
  });
  gLog.clear();
  SceneManager::Instance().LoadSceneAsync(1);
  Frames(2);
  EXPECT_FALSE(aDroppedAtBuild) << "the old scene's objects are freed before the build";
  EXPECT_TRUE(aKeptAtBuild);
  // No "keep" entry appears: the survivor is neither disabled nor woken again by the change.
  EXPECT_EQ(gLog, (std::vector<std::string>{"drop.OnDisable", "drop.OnDestroy", "build", "new.Awake", "new.OnEnable",
                                            "new.Start"}));
  Scene* aActive = SceneManager::Instance().ActiveScene();
  EXPECT_EQ(aActive->Name(), "next");
  EXPECT_EQ(aActive->Find("/Keep"), &aKeep);
  EXPECT_EQ(aKept->mUpdates, 3) << "the survivor updated in every frame";
}

TEST_F(SceneManagerTest, FailedBuildLeavesTheSurvivorsRunning) {
  SceneObject& aKeep = GetScene().CreateObject("Keep");
  Ref<Probe> aKept = &aKeep.AddComponent<Probe>("keep");
  aKeep.DontDestroyOnLoad();
  GetScene().CreateObject("Drop").AddComponent<Probe>("drop");
  Frames(1);
  // The return type is spelled out because a body that only throws would be deduced as void.
  SceneManager::Instance().SetBuilder([](const SceneManager::Entry&, int) -> std::unique_ptr<Scene> {
    throw std::runtime_error("bad file");
  });
  SceneManager::Instance().LoadSceneAsync(1);
  EXPECT_THROW(Frames(1), std::runtime_error);
  ASSERT_TRUE(aKept);
  EXPECT_EQ(SceneManager::Instance().ActiveScene()->Find("/Keep"), &aKeep);
  EXPECT_EQ(SceneManager::Instance().ActiveScene()->Find("/Drop"), nullptr);
  Frames(1);
  // One update before the load, one in the frame that threw and one after it.
  EXPECT_EQ(aKept->mUpdates, 3);
}

}  // namespace
}  // namespace vx
