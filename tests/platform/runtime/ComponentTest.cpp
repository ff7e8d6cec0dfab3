// Lifecycle order and the active/enabled rules of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

// Callbacks of every Probe in the order they fire, as "name.Callback". It is global, so entries
// outlive a test unless cleared.
std::vector<std::string> gLog;

// Logs its lifecycle callbacks but only counts updates, so that the expected logs stay the same
// however many frames run.
class Probe : public Component {
 public:
  explicit Probe(std::string pName) : mName(std::move(pName)) {}
  void Awake() override { gLog.push_back(mName + ".Awake"); }
  void OnEnable() override { gLog.push_back(mName + ".OnEnable"); }
  void OnDisable() override { gLog.push_back(mName + ".OnDisable"); }
  void Start() override { gLog.push_back(mName + ".Start"); }
  void Update() override { ++mUpdates; }
  void OnDestroy() override { gLog.push_back(mName + ".OnDestroy"); }
  std::string mName;
  int mUpdates = 0;
};

class ComponentTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Drops what an earlier test left behind, including callbacks from its teardown.
    gLog.clear();
  }
};

TEST_F(ComponentTest, BuildAwakesAllThenEnablesActiveThenStartsBeforeFirstUpdate) {
  SceneObject& a = GetScene().CreateObject("A");
  SceneObject& b = GetScene().CreateObject("B");
  b.SetActive(false);
  Probe& pa = a.AddComponent<Probe>("a");
  b.AddComponent<Probe>("b");
  EXPECT_TRUE(gLog.empty()) << "nothing wakes before the build completes";
  Build();
  // The inactive b is awakened but not enabled. Both Awakes come before the first OnEnable, so
  // OnEnable code can count on the other components of the build being awake.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable"}));
  Frames(1);
  EXPECT_EQ(gLog.back(), "a.Start");
  EXPECT_EQ(pa.mUpdates, 1);
}

// Each row: parent active, child active, component enabled -> running?
struct ActiveCase {
  bool mParentActive, mChildActive, mEnabled, mRunning;
};

// A component runs only if all three switches are on, so just the first row expects updates.
TEST_F(ComponentTest, RunsOnlyWhenEnabledAndActiveInHierarchy) {
  const ActiveCase kCases[] = {
      {true, true, true, true},    {true, true, false, false}, {true, false, true, false},
      {false, true, true, false},  {false, false, true, false}, {false, true, false, false},
  };
  // Built while the scene has none of the test's objects, so the probes added in the loop wake at
  // once and are then switched off, if the row says so, before any frame runs.
  Build();
  for (const ActiveCase& c : kCases) {
    SceneObject& aParent = GetScene().CreateObject("Parent");
    SceneObject& aChild = GetScene().CreateObject("Child", &aParent);
    Probe& p = aChild.AddComponent<Probe>("p");
    aParent.SetActive(c.mParentActive);
    aChild.SetActive(c.mChildActive);
    p.SetEnabled(c.mEnabled);
    Frames(2);
    SCOPED_TRACE(testing::Message() << c.mParentActive << c.mChildActive << c.mEnabled);
    EXPECT_EQ(p.IsActiveAndEnabled(), c.mRunning);
    EXPECT_EQ(p.mUpdates > 0, c.mRunning);
    EXPECT_EQ(aChild.ActiveInHierarchy(), c.mParentActive && c.mChildActive);
    Scene::Destroy(aParent);
    // Destruction waits for the end of a frame, so this one removes the pair before the next row
    // creates objects with the same names.
    Frames(1);
  }
}

// Seven calls give four callbacks: the first, fourth, fifth and seventh change whether the probe
// runs. The other three leave it as it was and must stay silent.
TEST_F(ComponentTest, EnableAndDisableFireOnEveryChangeOfRunning) {
  SceneObject& aParent = GetScene().CreateObject("Parent");
  SceneObject& aChild = GetScene().CreateObject("Child", &aParent);
  Probe& p = aChild.AddComponent<Probe>("p");
  Build();
  gLog.clear();
  aParent.SetActive(false);   // disable through the parent
  aChild.SetActive(false);    // no change: already inactive in the hierarchy
  aParent.SetActive(true);    // still inactive: the child itself is off
  aChild.SetActive(true);     // running again
  p.SetEnabled(false);
  p.SetEnabled(false);        // no change
  p.SetEnabled(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST_F(ComponentTest, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject& aParent = GetScene().CreateObject("Parent");
  SceneObject& aChild = GetScene().CreateObject("Child", &aParent);
  aParent.AddComponent<Probe>("parent");
  aChild.AddComponent<Probe>("child");
  Build();
  Frames(1);
  // The Ref does not keep the object alive; it reads empty once the object is gone, which makes it
  // fit to test after the destroy.
  Ref<SceneObject> aChildRef = &aChild;
  gLog.clear();
  Scene::Destroy(aParent);
  EXPECT_TRUE(aChildRef) << "still there until the frame ends";
  EXPECT_EQ(GetScene().Find("/Parent/Child"), nullptr) << "but no longer found";
  Frames(1);
  EXPECT_FALSE(aChildRef);
  // The whole subtree is disabled, parent first, before any of it is destroyed, so a child's
  // OnDisable still runs before its parent's OnDestroy.
  EXPECT_EQ(gLog, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy",
                                            "child.OnDestroy"}));
}

TEST_F(ComponentTest, ComponentAddedAfterBuildAwakesAtOnceAndStartsNextFrame) {
  Build();
  SceneObject& o = GetScene().CreateObject("Late");
  Probe& p = o.AddComponent<Probe>("late");
  EXPECT_EQ(gLog, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  Frames(1);
  // Start is last in the log although Update ran too, because updates are not logged.
  EXPECT_EQ(gLog.back(), "late.Start");
  EXPECT_EQ(p.mUpdates, 1);
}

// Destroys only the component. Its object lives on, so it can still be asked for the component
// afterwards and must return null.
TEST_F(ComponentTest, RefToDestroyedComponentReadsEmpty) {
  SceneObject& o = GetScene().CreateObject("O");
  Ref<Probe> aRef = &o.AddComponent<Probe>("p");
  Build();
  Scene::Destroy(*aRef);
  EXPECT_TRUE(aRef);
  Frames(1);
  EXPECT_FALSE(aRef);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(gLog.back(), "p.OnDestroy");
}

TEST_F(ComponentTest, SurvivorKeepsStateAcrossSceneChange) {
  SceneObject& aKeep = GetScene().CreateObject("Keep");
  Probe& p = aKeep.AddComponent<Probe>("keep");
  Ref<Probe> aRef = &p;
  aKeep.DontDestroyOnLoad();
  GetScene().CreateObject("Drop").AddComponent<Probe>("drop");
  Frames(3);
  gLog.clear();
  SceneManager::Instance().Activate(std::make_unique<Scene>("next", 1));
  // No frame has run since Activate, so the old scene's objects are torn down during the switch
  // rather than deferred. The kept probe logs nothing: it is neither disabled nor awakened again.
  EXPECT_EQ(gLog, (std::vector<std::string>{"drop.OnDisable", "drop.OnDestroy"}));
  ASSERT_TRUE(aRef);
  EXPECT_EQ(SceneManager::Instance().ActiveScene()->Find("/Keep"), &aKeep);
  Frames(2);
  // Three updates in the old scene plus two in the new one; a probe that had been recreated would
  // show 2.
  EXPECT_EQ(aRef->mUpdates, 5);
}

}  // namespace
}  // namespace vx
