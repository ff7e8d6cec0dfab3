// Lifecycle order and the active/enabled rules of components.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "support/EngineFixture.h"
#include "support/LifecycleProbe.h"

namespace vx {
namespace {

using Probe = test::LifecycleProbe;
std::vector<std::string>& gLog = test::gLifecycleLog;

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

// The update pass: which components start and update in the frame a Start or an Update of
// another switches them on or off, adds or destroys them. Components are made A, B, C, ... in
// this order, and that order is the order of every pass.
class Actor : public Component {
 public:
  Actor(std::string pName, std::vector<std::string>* pLog) : mName(std::move(pName)), mLog(pLog) {}
  void Start() override {
    mLog->push_back(mName + ".S");
    if (mOnStart) mOnStart();
  }
  void Update() override {
    mLog->push_back(mName + ".U");
    ++mUpdates;
    if (mOnUpdate) mOnUpdate(mUpdates);
  }
  std::string mName;
  std::vector<std::string>* mLog;
  int mUpdates = 0;
  std::function<void()> mOnStart;
  std::function<void(int)> mOnUpdate;  ///< with the count of its updates so far
};

// Starts but has no Update of its own: the pass leaves it out.
class StartOnly : public Component {
 public:
  StartOnly(std::string pName, std::vector<std::string>* pLog) : mName(std::move(pName)), mLog(pLog) {}
  void Start() override { mLog->push_back(mName + ".S"); }
  std::string mName;
  std::vector<std::string>* mLog;
};

using Actors = std::vector<Actor*>;
using Log = std::vector<std::string>;

struct PassCase {
  const char* mName;
  /// Wires the actors (made a, b, c on objects of their own, all running) before the build.
  std::function<void(Actors&, Log&)> mWire;
  /// The log of three frames, "|" between frames.
  std::string mExpected;
};

std::string Joined(const std::vector<std::string>& pLog) {
  std::string aOut;
  for (const std::string& s : pLog) aOut += (aOut.empty() || s == "|" || aOut.back() == '|' ? "" : " ") + s;
  return aOut;
}

TEST_F(ComponentTest, UpdatePassTakesChangesMadeDuringItAsTheirPlaceInCreationOrderAllows) {
  const PassCase kCases[] = {
      {"a Start switching on a later one starts it in the same pass",
       [](Actors& v, Log&) {
         v[2]->SetEnabled(false);
         v[0]->mOnStart = [&v] { v[2]->SetEnabled(true); };
       },
       "a.S b.S c.S a.U b.U c.U|a.U b.U c.U|a.U b.U c.U"},
      {"a Start switching on an earlier one starts it next frame",
       [](Actors& v, Log&) {
         v[0]->SetEnabled(false);
         v[1]->mOnStart = [&v] { v[0]->SetEnabled(true); };
       },
       "b.S c.S b.U c.U|a.S a.U b.U c.U|a.U b.U c.U"},
      {"a Start switching off a later one keeps it from starting until it runs again",
       [](Actors& v, Log&) {
         v[0]->mOnStart = [&v] { v[1]->SetEnabled(false); };
         v[2]->mOnUpdate = [&v](int n) {
           if (n == 2) v[1]->SetEnabled(true);
         };
       },
       "a.S c.S a.U c.U|a.U c.U|b.S a.U b.U c.U"},
      {"an Update switching a started one off and on: a later one updates in the same pass",
       [](Actors& v, Log&) {
         v[0]->mOnUpdate = [&v](int n) {
           if (n == 2) v[2]->SetEnabled(false);
         };
         v[1]->mOnUpdate = [&v](int n) {
           if (n == 3) {
             v[2]->SetEnabled(true);
             v[0]->SetEnabled(false);
           }
         };
       },
       "a.S b.S c.S a.U b.U c.U|a.U b.U|a.U b.U c.U"},
      {"a component added during the pass starts and updates from the next frame",
       [](Actors& v, Log& pLog) {
         v[1]->mOnStart = [&v, &pLog] { v[1]->GetObject().AddComponent<Actor>("d", &pLog); };
         v[0]->mOnUpdate = [&v, &pLog](int n) {
           if (n == 1) v[0]->GetObject().AddComponent<Actor>("e", &pLog);
         };
       },
       "a.S b.S c.S a.U b.U c.U|d.S e.S a.U b.U c.U d.U e.U|a.U b.U c.U d.U e.U"},
      {"a component destroyed during the pass is passed by",
       [](Actors& v, Log&) {
         v[1]->mOnUpdate = [&v](int n) {
           if (n == 1) Scene::Destroy(*v[2]);
         };
       },
       "a.S b.S c.S a.U b.U|a.U b.U|a.U b.U"},
      {"an object switched on during Update starts its components next frame",
       [](Actors& v, Log&) {
         v[1]->GetObject().SetActive(false);
         v[2]->mOnUpdate = [&v](int n) {
           if (n == 1) v[1]->GetObject().SetActive(true);
         };
       },
       "a.S c.S a.U c.U|b.S a.U b.U c.U|a.U b.U c.U"},
      {"a component without an Update starts in its place and is passed by after",
       [](Actors& v, Log& pLog) { v[0]->GetObject().AddComponent<StartOnly>("q", &pLog); },
       "a.S b.S c.S q.S a.U b.U c.U|a.U b.U c.U|a.U b.U c.U"},
  };
  for (const PassCase& c : kCases) {
    SCOPED_TRACE(c.mName);
    std::vector<std::string> aLog;
    auto aScene = std::make_unique<Scene>("pass", 0);
    std::vector<Actor*> aActors;
    for (const char* n : {"a", "b", "c"}) aActors.push_back(&aScene->CreateObject(n).AddComponent<Actor>(n, &aLog));
    c.mWire(aActors, aLog);
    SceneManager::Instance().Activate(std::move(aScene));
    for (int i = 0; i < 3; ++i) {
      if (i > 0) aLog.push_back("|");
      Engine::Instance().RunFrame(kFrame);
    }
    EXPECT_EQ(Joined(aLog), c.mExpected);
    SceneManager::Instance().UnloadAll();
  }
}

TEST_F(ComponentTest, SurvivorsPassAfterTheNewSceneAndStartThereIfTheyHadNot) {
  std::vector<std::string> aLog;
  SceneObject& aKeep = GetScene().CreateObject("Keep");
  aKeep.AddComponent<Actor>("k", &aLog);
  aKeep.DontDestroyOnLoad();
  Frames(1);
  aKeep.AddComponent<Actor>("late", &aLog);  // made this frame: not started when the scene changes
  auto aNext = std::make_unique<Scene>("next", 1);
  aNext->CreateObject("N").AddComponent<Actor>("n", &aLog);
  aLog.clear();
  SceneManager::Instance().Activate(std::move(aNext));
  Frames(2);
  EXPECT_EQ(Joined(aLog), "n.S late.S n.U k.U late.U n.U k.U late.U");
}

// Destroys spread over frames and a scene change (so the scene's lists close their gaps in between)
// take out exactly the components destroyed: the rest keep updating in creation order.
TEST_F(ComponentTest, DestroysOverSeveralFramesAndASceneChangeTakeOutOnlyTheirOwn) {
  std::vector<std::string> aLog;
  std::vector<SceneObject*> o;
  std::vector<Actor*> v;
  for (const char* aName : {"a", "b", "c", "d", "e", "f"}) {
    o.push_back(&GetScene().CreateObject(aName));
    v.push_back(&o.back()->AddComponent<Actor>(aName, &aLog));
  }
  o[4]->DontDestroyOnLoad();
  o[5]->DontDestroyOnLoad();
  Frames(1);
  aLog.clear();
  auto aFrame = [&] {
    Frames(1);
    aLog.push_back("|");
  };
  Scene::Destroy(*v[1]);
  Scene::Destroy(*o[2]);
  aFrame();  // b and c go at its end
  Scene::Destroy(*v[3]);
  aFrame();
  auto aNext = std::make_unique<Scene>("next", 1);
  aNext->CreateObject("N").AddComponent<Actor>("n", &aLog);
  SceneManager::Instance().Activate(std::move(aNext));  // a goes; e and f move
  aFrame();
  Scene::Destroy(*o[4]);
  aFrame();
  aFrame();
  EXPECT_EQ(Joined(aLog), "a.U d.U e.U f.U|a.U e.U f.U|n.S n.U e.U f.U|n.U f.U|n.U f.U|");
}

// A small family of classes: lookups by class give what a dynamic cast gives, for the class itself,
// its bases, a sibling and an interface, whichever was asked first.
struct Shape : Component {};
struct Round : Shape {};
struct Ball final : Round {};
struct Box final : Shape {};
struct Loud {
  virtual ~Loud() = default;
};
struct Horn final : Component, Loud {};

TEST_F(ComponentTest, LookupsByClassFindDerivedClassesAndOnlyThem) {
  SceneObject& aBall = GetScene().CreateObject("Ball");
  SceneObject& aBox = GetScene().CreateObject("Box");
  SceneObject& aHorn = GetScene().CreateObject("Horn");
  aBall.AddComponent<Probe>("p");
  Ball& b = aBall.AddComponent<Ball>();
  Box& x = aBox.AddComponent<Box>();
  Horn& h = aHorn.AddComponent<Horn>();
  Build();
  struct Case {
    const char* mName;
    std::function<const void*()> mFound;
    const void* mExpected;
  };
  // Asked in this order on purpose: a miss on one object comes before a hit of the same class on
  // another, and a base class is asked for before and after its derived ones.
  const Case kCases[] = {
      {"shape on a box", [&] { return aBox.GetComponent<Shape>(); }, &x},
      {"round on a box", [&] { return aBox.GetComponent<Round>(); }, nullptr},
      {"round on a ball", [&] { return aBall.GetComponent<Round>(); }, &b},
      {"ball on a box", [&] { return aBox.GetComponent<Ball>(); }, nullptr},
      {"ball on a ball", [&] { return aBall.GetComponent<Ball>(); }, &b},
      {"shape on a ball", [&] { return aBall.GetComponent<Shape>(); }, &b},
      {"box on a ball", [&] { return aBall.GetComponent<Box>(); }, nullptr},
      {"shape on a horn", [&] { return aHorn.GetComponent<Shape>(); }, nullptr},
      {"loud on a horn", [&] { return aHorn.GetComponent<Loud>(); }, static_cast<Loud*>(&h)},
      {"loud on a ball", [&] { return aBall.GetComponent<Loud>(); }, nullptr},
      {"component on a ball", [&] { return aBall.GetComponent<Component>(); }, aBall.Components().front().get()},
      {"round again on a box", [&] { return aBox.GetComponent<Round>(); }, nullptr},
      {"round again on a ball", [&] { return aBall.GetComponent<Round>(); }, &b},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.mFound(), c.mExpected) << c.mName;
  EXPECT_EQ(aBall.GetComponents<Shape>(), std::vector<Shape*>{&b});
  EXPECT_EQ(GetScene().FindComponents<Shape>().size(), 2u);
}

}  // namespace
}  // namespace vx
