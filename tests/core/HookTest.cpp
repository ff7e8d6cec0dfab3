// Hooks: a lower room reaches the first live implementation a higher room offers, and nothing once
// it is gone.
#include "core/Hook.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace vx {
namespace {

// Offers several implementations of one small interface to Hook and checks which one Get returns.
// Two are scene components that can be destroyed, the third is a plain object that lives as long
// as the program. They answer 1, 2 and 7, so the number tells which one the hook holds.
class Greeter {
 public:
  virtual ~Greeter() = default;
  virtual int Greet() const = 0;
};

class GreeterComponent : public Component, public Greeter {
 public:
  int mAnswer = 0;
  int Greet() const override { return mAnswer; }
};

struct ProgramGreeter final : Greeter {
  int Greet() const override { return 7; }
};

class HookTest : public test::EngineFixture {};

TEST_F(HookTest, FirstLiveComponentAnswersUntilItIsGone) {
  EXPECT_EQ(Hook<Greeter>::Get(), nullptr) << "nothing offered: callers skip the call";
  GreeterComponent& aFirst = GetScene().CreateObject("First").AddComponent<GreeterComponent>();
  GreeterComponent& aSecond = GetScene().CreateObject("Second").AddComponent<GreeterComponent>();
  aFirst.mAnswer = 1;
  aSecond.mAnswer = 2;
  Build();
  Hook<Greeter>::Offer(aFirst);
  Hook<Greeter>::Offer(aSecond);
  ASSERT_NE(Hook<Greeter>::Get(), nullptr);
  EXPECT_EQ(Hook<Greeter>::Get()->Greet(), 1) << "the first live one wins";

  Scene::Destroy(aFirst.GetObject());
  Frames(1);
  // The second greeter was offered while the first was alive and was not remembered as a
  // successor, so it has to be offered again below.
  EXPECT_EQ(Hook<Greeter>::Get(), nullptr) << "a destroyed component never answers";
  Hook<Greeter>::Offer(aSecond);
  EXPECT_EQ(Hook<Greeter>::Get()->Greet(), 2) << "the next one offered takes over";

  // Static, because an offer for the whole program must outlive this test.
  static ProgramGreeter sProgram;
  Hook<Greeter>::OfferForProgram(sProgram);
  EXPECT_EQ(Hook<Greeter>::Get()->Greet(), 2) << "a live offer is not replaced";
}

}  // namespace
}  // namespace vx
