// The single-instance base: Instance() finds or makes the one instance; the creation step keeps
// the first across loads, names its object after the type and throws later ones away.
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace vx {
namespace {

/// Uses the base's creation step.
class Jukebox : public Singleton<Jukebox> {};
/// Replaces the creation step, so only Instance() applies.
class Radio : public Singleton<Radio> {
 public:
  void Awake() override {}
};

VX_REGISTER_COMPONENT(Jukebox);
VX_REGISTER_COMPONENT(Radio);

class SingletonTest : public test::EngineFixture {
 protected:
  std::size_t Count() const { return SceneManager::Instance().ActiveScene()->FindComponents<Jukebox>(true).size(); }
};

TEST_F(SingletonTest, InstanceMakesOneNamedAfterItsTypeWhenNoneIsLoaded) {
  Build();
  Jukebox* aMade = Jukebox::Instance();
  ASSERT_NE(aMade, nullptr);
  EXPECT_EQ(aMade->GetComponentName(), "Jukebox");
  EXPECT_EQ(aMade->GetObject().Name(), "Jukebox");
  EXPECT_TRUE(aMade->GetObject().SurvivesLoads());
  Frames(1);
  EXPECT_EQ(Jukebox::Instance(), aMade);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(SingletonTest, CreationStepKeepsTheFirstAndDestroysLaterObjects) {
  SceneObject& aParent = GetScene().CreateObject("Parent");
  Jukebox& aFirst = GetScene().CreateObject("First", &aParent).AddComponent<Jukebox>();
  GetScene().CreateObject("Second").AddComponent<Jukebox>();
  Frames(1);
  EXPECT_EQ(Jukebox::instance.Get(), &aFirst);
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(aFirst.GetObject().Name(), "Jukebox");
  EXPECT_EQ(aFirst.GetObject().Parent(), nullptr) << "kept across loads, so made a root";

  // The next scene's copy goes; the kept one comes along.
  auto aNext = std::make_unique<Scene>("next", 1);
  aNext->CreateObject("Copy").AddComponent<Jukebox>();
  SceneManager::Instance().Activate(std::move(aNext));
  Frames(1);
  EXPECT_EQ(Jukebox::Instance(), &aFirst);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(SingletonTest, NextInstanceTakesOverOnceTheRecordedOneIsDestroyed) {
  Jukebox& aFirst = GetScene().CreateObject("First").AddComponent<Jukebox>();
  Frames(1);
  Scene::Destroy(aFirst.GetObject());
  Frames(1);
  EXPECT_FALSE(Jukebox::instance);
  Jukebox& aLater = GetScene().CreateObject("Later").AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::instance.Get(), &aLater);
}

TEST_F(SingletonTest, InstanceFindsAnActiveOneAndSkipsInactiveOnes) {
  SceneObject& aOff = GetScene().CreateObject("Off");
  aOff.SetActive(false);
  aOff.AddComponent<Radio>();
  Radio& aOn = GetScene().CreateObject("On").AddComponent<Radio>();
  Frames(1);
  EXPECT_FALSE(Radio::instance) << "an own creation step records nothing";
  EXPECT_EQ(Radio::Instance(), &aOn);
  EXPECT_EQ(aOn.GetObject().Name(), "On");
  EXPECT_FALSE(aOn.GetObject().SurvivesLoads());

  Radio::instance = nullptr;
  aOn.GetObject().SetActive(false);
  Radio* aMade = Radio::Instance();
  ASSERT_NE(aMade, nullptr);
  EXPECT_NE(aMade, &aOn);
  EXPECT_EQ(SceneManager::Instance().ActiveScene()->FindComponents<Radio>(true).size(), 3u);
}

}  // namespace
}  // namespace vx
