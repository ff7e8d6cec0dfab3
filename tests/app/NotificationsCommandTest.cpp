// `vexhurl notifications`: one line per scheduled reminder.
#include "app/NotificationsCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/notify/NotificationScheduler.h"
#include "platform/store/DataFolder.h"
#include "support/StoreTestFolder.h"

namespace vx::app {
namespace {

// Schedules reminders through the scheduler singleton, runs the command in process on string
// streams, and checks exit code, listing and error text separately. Each test first points
// DataFolder at a test folder of its own, before the scheduler is used, so that the list starts
// out empty. An absent list and an unreadable one both end with exit code 0, and only the error
// stream tells them apart.
TEST(NotificationsCommand, ListsEachReminderWithItsIntervalTitleAndMessage) {
  test::StoreTestFolder aFolder;
  DataFolder::Use(aFolder.Path());
  NotificationScheduler::Notification n;
  n.mId = 2;
  n.mDelayMs = 3'600'000;
  n.mRepeatMs = 24 * 3'600'000;
  n.mTitle = "Vexhurl!";
  n.mMessage = "The court misses you";
  ASSERT_TRUE(NotificationScheduler::Instance().ScheduleRepeating(n));
  n.mId = 5;
  // 5,400,000 ms is 90 minutes, which must print as 1h30m; title and delay carry over from the
  // first reminder.
  n.mRepeatMs = 5'400'000;
  n.mMessage = "Again";
  ASSERT_TRUE(NotificationScheduler::Instance().ScheduleRepeating(n));

  std::ostringstream aOut, aErr;
  EXPECT_EQ(RunNotificationsCommand(aOut, aErr), 0);
  EXPECT_EQ(aErr.str(), "");
  std::istringstream aLines(aOut.str());
  std::string aFirst, aSecond, aRest;
  std::getline(aLines, aFirst);
  std::getline(aLines, aSecond);
  EXPECT_FALSE(std::getline(aLines, aRest));
  EXPECT_EQ(aFirst.rfind("2 next ", 0), 0u) << aFirst;
  EXPECT_NE(aFirst.find(" every 24h \"Vexhurl!\" \"The court misses you\""), std::string::npos) << aFirst;
  EXPECT_NE(aSecond.find("5 next "), std::string::npos) << aSecond;
  EXPECT_NE(aSecond.find(" every 1h30m \"Vexhurl!\" \"Again\""), std::string::npos) << aSecond;
}

TEST(NotificationsCommand, EmptyOrMalformedListSaysNoneScheduled) {
  test::StoreTestFolder aFolder;
  DataFolder::Use(aFolder.Path());
  std::ostringstream aOut, aErr;
  EXPECT_EQ(RunNotificationsCommand(aOut, aErr), 0);
  EXPECT_EQ(aOut.str().rfind("no notifications scheduled", 0), 0u);
  EXPECT_EQ(aErr.str(), "");

  // The run above already found no list, so the malformed report proves that the command reads the
  // file again.
  test::StoreTestFolder::WriteFile(aFolder / "notifications.json", "{not json");
  std::ostringstream aOut2, aErr2;
  EXPECT_EQ(RunNotificationsCommand(aOut2, aErr2), 0);
  EXPECT_EQ(aOut2.str().rfind("no notifications scheduled", 0), 0u);
  EXPECT_NE(aErr2.str().find("malformed"), std::string::npos);
}

}  // namespace
}  // namespace vx::app
