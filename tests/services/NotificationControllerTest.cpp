// The three daily reminders scheduled at a start, on a fixed clock in a zone with summer time:
// their first delays from the start, their values, and a later copy that leaves them alone.
#include "services/NotificationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/notify/NotificationScheduler.h"
#include "support/EngineFixture.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

using TimePoint = std::chrono::system_clock::time_point;

// Central European time as a rule, so the test needs no zone database: summer time from the last
// Sunday of March at 02:00 to the last Sunday of October at 03:00.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int64_t kHourMs = 3600 * 1000;

// Turns a wall-clock time into a time point through mktime, which counts years from 1900 and
// months from 0. With tm_isdst at -1 the C library decides whether summer time applies, so TZ must
// already be set: call this from a test body, after SetUp. For example, 09:00 on 12 June 2024 is
// 07:00 UTC in kZone.
TimePoint Local(int pYear, int pMonth, int pDay, int pHour, int pMinute, int pSecond = 0) {
  std::tm aTm{};
  aTm.tm_year = pYear - 1900;
  aTm.tm_mon = pMonth - 1;
  aTm.tm_mday = pDay;
  aTm.tm_hour = pHour;
  aTm.tm_min = pMinute;
  aTm.tm_sec = pSecond;
  aTm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&aTm));
}

int64_t Ms(TimePoint pAt) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(pAt.time_since_epoch()).count();
}

// One settable time, mNow, drives both the scheduler and the controller, so a test picks the
// moment of a start and can work out each delay exactly.
class NotificationControllerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // tzset makes the C library read the new TZ value; Local depends on it.
    setenv("TZ", kZone, 1);
    tzset();
    // The lambda reads mNow at each call, so assigning mNow later moves this clock along with the
    // controller's.
    mScheduler = std::make_unique<NotificationScheduler>(mFolder / "notifications.json", [this] { return Ms(mNow); });
    NotificationController::sScheduler = mScheduler.get();
    NotificationController::sClock = [this] { return mNow; };
  }
  // The base teardown runs first, while the scheduler and clock are still in place for anything it
  // stops. Both must then be cleared, since the clock captures this fixture and the scheduler
  // belongs to it.
  void TearDown() override {
    EngineFixture::TearDown();
    NotificationController::sScheduler = nullptr;
    NotificationController::sClock = {};
  }
  /// A start of the program at pNow. Before the scene is built, the messages are in place when
  /// the controller wakes, as a scene file sets them.
  NotificationController& Start(TimePoint pNow) {
    mNow = pNow;
    auto& c = GetScene().CreateObject("Reminders").AddComponent<NotificationController>();
    c.msgList = kMessages;
    Frames(1);
    return c;
  }
  /// The first delay of each reminder by id, in ms.
  std::map<int, int64_t> Delays() const {
    // Keyed by id, so two reminders with one id would collapse into one entry; the size checks in
    // the tests would notice.
    std::map<int, int64_t> aDelays;
    for (const auto& s : mScheduler->List()) aDelays[s.mNotification.mId] = s.mNotification.mDelayMs;
    return aDelays;
  }

  const std::vector<std::string> kMessages{"one", "two", "three", "four", "five"};
  test::StoreTestFolder mFolder;
  std::unique_ptr<NotificationScheduler> mScheduler;
  TimePoint mNow;
};

TEST_F(NotificationControllerTest, ThreeRemindersCarryTheirValues) {
  Start(Local(2024, 6, 12, 9, 0));
  const auto aAll = mScheduler->List();
  ASSERT_EQ(aAll.size(), 3u);
  for (const auto& s : aAll) {
    const NotificationScheduler::Notification& n = s.mNotification;
    SCOPED_TRACE(n.mId);
    EXPECT_EQ(n.mRepeatMs, 24 * kHourMs);
    EXPECT_EQ(n.mTitle, "Vexhurl!");
    // The text is picked by a shuffle, so the test can only ask that it is one of the messages.
    EXPECT_NE(std::find(kMessages.begin(), kMessages.end(), n.mMessage), kMessages.end()) << n.mMessage;
    EXPECT_EQ(n.mBackground, (NotificationScheduler::Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(n.mSound && n.mVibrate && n.mLights);
    EXPECT_EQ(n.mLargeIcon, "");
    EXPECT_EQ(n.mSoundName, "");
    EXPECT_EQ(n.mChannel, "default");
    EXPECT_TRUE(n.mActions.empty());
  }
}

TEST_F(NotificationControllerTest, FirstDelaysFollowTheLocalClock) {
  struct Case {
    const char* mWhat;
    TimePoint mStart;
    double mAfternoonHours, mEveningHours;
  };
  // The two columns are the hours to the next 13:30 and the next 20:30. From 15:00, 13:30 is 22.5
  // hours off, but on 30 March the lost hour makes it 21.5. From 21:00 on 26 October the extra
  // hour turns 23.5 into 24.5, so a delay may be longer than a day.
  const Case kCases[] = {
      {"09:00", Local(2024, 6, 12, 9, 0), 4.5, 11.5},
      {"15:00: the afternoon one is tomorrow's", Local(2024, 6, 12, 15, 0), 22.5, 5.5},
      {"21:00: both tomorrow", Local(2024, 6, 12, 21, 0), 16.5, 23.5},
      {"13:30:00 exactly: due at once", Local(2024, 6, 12, 13, 30), 0, 7},
      {"a second before midnight", Local(2024, 6, 12, 23, 59, 59), 13.5 + 1 / 3600.0, 20.5 + 1 / 3600.0},
      {"midnight", Local(2024, 6, 13, 0, 0), 13.5, 20.5},
      {"31 December into the new year", Local(2024, 12, 31, 22, 0), 15.5, 22.5},
      // The night from Saturday to Sunday is an hour short or long; the reminders keep to the
      // wall clock.
      {"before summer time starts", Local(2024, 3, 30, 15, 0), 21.5, 5.5},
      {"before summer time ends", Local(2024, 10, 26, 21, 0), 17.5, 24.5},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.mWhat);
    Start(k.mStart);
    const auto aDelays = Delays();
    ASSERT_EQ(aDelays.size(), 3u);
    // Reminder 1 is not tied to a time of day: it comes 24 hours after the start in every case.
    EXPECT_EQ(aDelays.at(1), 24 * kHourMs);
    // Adding 0.5 before the cast rounds to the nearest millisecond; a product such as (13.5 +
    // 1/3600) hours may fall just under 48601000 and would otherwise be cut to one less.
    EXPECT_EQ(aDelays.at(2), static_cast<int64_t>(k.mAfternoonHours * kHourMs + 0.5));
    EXPECT_EQ(aDelays.at(3), static_cast<int64_t>(k.mEveningHours * kHourMs + 0.5));
    // Each case is a fresh start of the program.
    Scene::Destroy(NotificationController::_mInstance->GetObject());
    // Gives the removal a frame to finish, so the next Start is not taken for a later copy, which
    // would schedule nothing.
    Frames(1);
  }
}

TEST_F(NotificationControllerTest, StartWithinASecondWaitsForTheStrokeOfTheMinute) {
  Start(Local(2024, 6, 12, 13, 29, 59) + std::chrono::milliseconds(500));
  // Only 500 ms remain, but the delay is counted in whole seconds from 13:29:59, which gives 1000
  // ms.
  EXPECT_EQ(Delays().at(2), 1000) << "due at 13:30:00.5, never at 13:29:59.5";
  const auto aAll = mScheduler->List();
  // Index 1 relies on List returning the reminders in id order, so that this is the 13:30 one.
  EXPECT_GE(aAll[1].mFirstAtMs, Ms(Local(2024, 6, 12, 13, 30)));
}

TEST_F(NotificationControllerTest, LaterCopyReschedulesNothingAndGoes) {
  SceneManager& aManager = SceneManager::Instance();
  aManager.SetBuildList({{"practice", ""}, {"play", ""}});
  // Every scene built here brings its own controller, as a reloaded scene would, so each load
  // below creates a second copy.
  aManager.SetBuilder([](const SceneManager::Entry& pEntry, int pIndex) {
    auto aScene = std::make_unique<Scene>(pEntry.mName, pIndex);
    aScene->CreateObject("Reminders").AddComponent<NotificationController>();
    return aScene;
  });
  NotificationController& aFirst = Start(Local(2024, 6, 12, 9, 0));
  const auto aBefore = mScheduler->List();
  // The clock moves on so that rescheduling could not go unnoticed: from 18:00 the afternoon delay
  // would be 19.5 hours instead of 4.5.
  mNow = Local(2024, 6, 12, 18, 0);
  for (int aIndex : {0, 1}) {
    aManager.LoadSceneAsync(aIndex);
    Frames(3);
    ASSERT_EQ(aManager.ActiveScene()->BuildIndex(), aIndex);
    EXPECT_EQ(NotificationController::_mInstance.Get(), &aFirst);
    EXPECT_EQ(aManager.ActiveScene()->FindComponents<NotificationController>(true).size(), 1u);
  }
  const auto aAfter = mScheduler->List();
  ASSERT_EQ(aAfter.size(), aBefore.size());
  for (std::size_t i = 0; i < aAfter.size(); ++i) {
    EXPECT_EQ(aAfter[i].mScheduledAtMs, aBefore[i].mScheduledAtMs);
    EXPECT_EQ(aAfter[i].mNotification, aBefore[i].mNotification);
  }
}

TEST_F(NotificationControllerTest, StartReplacesTheEarlierRunsRemindersOnly) {
  NotificationScheduler::Notification aOld;
  aOld.mMessage = "stale";
  // Ids 1 to 3 are those the controller uses itself; 9 stands for a reminder from elsewhere that
  // must survive.
  for (int aId : {1, 2, 3, 9}) {
    aOld.mId = aId;
    mScheduler->ScheduleRepeating(aOld);
  }
  Start(Local(2024, 6, 12, 9, 0));
  const auto aAll = mScheduler->List();
  ASSERT_EQ(aAll.size(), 4u);
  // Compares two truth values: a message is stale exactly when its id is 9, which covers both the
  // replaced and the kept reminders.
  for (const auto& s : aAll) EXPECT_EQ(s.mNotification.mMessage == "stale", s.mNotification.mId == 9) << s.mNotification.mId;
}

TEST_F(NotificationControllerTest, ShuffleIsAPermutationThatPutsEveryTextFirst) {
  std::set<std::string> aFirsts;
  // With an even shuffle, the chance that a given text is never first in 200 tries is 0.8 to the
  // power 200, about 4e-20, so a failure means that some text cannot come first.
  for (int i = 0; i < 200; ++i) {
    std::vector<std::string> aShuffled = NotificationController::ShuffleList(kMessages);
    ASSERT_EQ(aShuffled.size(), kMessages.size());
    aFirsts.insert(aShuffled.front());
    // Sorting comes after front() has been recorded, as it destroys the shuffled order; equal
    // sorted lists prove that no text was lost or doubled.
    std::sort(aShuffled.begin(), aShuffled.end());
    std::vector<std::string> aSorted = kMessages;
    std::sort(aSorted.begin(), aSorted.end());
    ASSERT_EQ(aShuffled, aSorted);
  }
  EXPECT_EQ(aFirsts.size(), kMessages.size());
  EXPECT_TRUE(NotificationController::ShuffleList({}).empty());
}

TEST_F(NotificationControllerTest, ShufflingLeavesTheMatchRandomSourceAlone) {
  Random::Seed(5);
  // The first draw after the seed is the reference. If Start took a number from Random, the draw
  // after it would be a later one in the sequence.
  const int aExpected = Random::Range(0, 1000000);
  Random::Seed(5);
  Start(Local(2024, 6, 12, 9, 0));
  EXPECT_EQ(Random::Range(0, 1000000), aExpected);
}

}  // namespace
}  // namespace vx
