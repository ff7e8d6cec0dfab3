// Event<...>: order, identity of handlers, and changes made while an event is being raised.
#include "platform/runtime/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Listener methods append "name:value" to this shared log when an event calls them, and the tests
// compare the whole log, so a wrong order, a missing call and an extra call all fail the same
// check. The fixture empties the log first because it outlives a single test. Some methods change
// the event from inside a raise, through pointers the test sets beforehand. The token test needs
// no log: it sums what a lambda receives.
std::vector<std::string> gCalls;

struct Listener {
  std::string mName;
  Event<int>* mEvent = nullptr;
  Listener* mOther = nullptr;
  void OnValue(int v) { gCalls.push_back(mName + ":" + std::to_string(v)); }
  void OnValueTwice(int v) { gCalls.push_back(mName + "2:" + std::to_string(v)); }
  // Needs mEvent and mOther set before the raise, since both start null and mEvent is dereferenced
  // unchecked.
  void RemoveOther(int v) {
    gCalls.push_back(mName + ":" + std::to_string(v));
    mEvent->Unsubscribe(mOther, &Listener::OnValue);
  }
  void AddOther(int v) {
    gCalls.push_back(mName + ":" + std::to_string(v));
    mEvent->Subscribe(mOther, &Listener::OnValue);
  }
  // Takes out the handler whose call is still running, so the event must cope with losing its
  // current entry.
  void RemoveSelf(int v) {
    gCalls.push_back(mName + ":" + std::to_string(v));
    mEvent->Unsubscribe(this, &Listener::RemoveSelf);
  }
};

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
};

TEST_F(EventTest, HandlersRunInSubscriptionOrderOncePerObjectAndMember) {
  Event<int> e;
  Listener a{"a"}, b{"b"};
  e.Subscribe(&b, &Listener::OnValue);
  e.Subscribe(&a, &Listener::OnValue);
  e.Subscribe(&a, &Listener::OnValue);  // the same handler again is not added twice
  e.Subscribe(&a, &Listener::OnValueTwice);
  e.Raise(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b:1", "a:1", "a2:1"}));
  gCalls.clear();
  e.Unsubscribe(&a, &Listener::OnValue);  // removes that member only
  e.Raise(2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b:2", "a2:2"}));
}

TEST_F(EventTest, UnsubscribingDuringRaiseSkipsTheRemovedHandler) {
  Event<int> e;
  Listener a{"a"}, b{"b"};
  a.mEvent = &e;
  a.mOther = &b;
  e.Subscribe(&a, &Listener::RemoveOther);
  e.Subscribe(&b, &Listener::OnValue);
  e.Raise(1);
  // b was subscribed when the raise began, yet a runs first and removes it, so b:1 must not
  // appear.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a:1"}));
  EXPECT_EQ(e.HandlerCount(), 1u);
}

TEST_F(EventTest, SubscribingDuringRaiseWaitsForTheNextRaise) {
  Event<int> e;
  Listener a{"a"}, b{"b"};
  a.mEvent = &e;
  a.mOther = &b;
  e.Subscribe(&a, &Listener::AddOther);
  e.Raise(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a:1"}));
  gCalls.clear();
  // Without this the second raise would also log a:2.
  e.Unsubscribe(&a, &Listener::AddOther);
  e.Raise(2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b:2"}));
}

TEST_F(EventTest, HandlerRemovingItselfRunsOnceAndOthersStillRun) {
  Event<int> e;
  Listener a{"a"}, b{"b"};
  a.mEvent = &e;
  e.Subscribe(&a, &Listener::RemoveSelf);
  e.Subscribe(&b, &Listener::OnValue);
  e.Raise(1);
  e.Raise(2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST_F(EventTest, FreeHandlersAreRemovedByToken) {
  Event<int> e;
  int aToken = 0, aSum = 0;
  e.Subscribe(&aToken, [&aSum](int v) { aSum += v; });
  e.Raise(3);
  e.Unsubscribe(&aToken);
  e.Raise(4);
  EXPECT_EQ(aSum, 3);
}

}  // namespace
}  // namespace vx
