// The notification scheduler: what it keeps, replacing and cancelling by id, the next showing of
// a repeating notification, atomic rewrites and malformed files.
#include "platform/notify/NotificationScheduler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/DataFolder.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

using test::StoreTestFolder;
using Notification = NotificationScheduler::Notification;

// Schedulers are built on a file in a temporary folder with a clock the test sets by hand, so
// times can be compared exactly. Calling Make again gives an object that shares nothing with the
// last one but that file and the clock, which is how the tests show that data reached the disk.
// Other tests put damaged content or another kind of file in its place and expect an empty list
// and a short report. The last test uses the shared instance, which runs on the system clock.
constexpr int64_t kDayMs = 24 * 3600 * 1000;

class NotificationSchedulerTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return mFolder / "notifications.json"; }
  // The clock reads mNowMs at each call, so a test can move time under a scheduler it already has.
  // It holds a pointer to the fixture and must not outlive it.
  NotificationScheduler Make() {
    return NotificationScheduler(File(), [this] { return mNowMs; });
  }
  static Notification Reminder(int pId, int64_t pDelayMs, std::string pMessage = "Come back and play") {
    Notification n;
    n.mId = pId;
    n.mDelayMs = pDelayMs;
    n.mRepeatMs = kDayMs;
    n.mTitle = "Vexhurl!";
    n.mMessage = std::move(pMessage);
    return n;
  }
  // Tells a replaced file from one written in place: the inode changes only when another file
  // takes over the name. Gives 0 when the file cannot be read.
  static ino_t Inode(const std::filesystem::path& pFile) {
    struct stat aStat {};
    return ::stat(pFile.c_str(), &aStat) == 0 ? aStat.st_ino : 0;
  }

  StoreTestFolder mFolder;
  int64_t mNowMs = 1'700'000'000'000;
};

// Each option differs from its default, so one that is not saved cannot come back right by chance.
// The four colour parts differ from each other to show up a swapped order.
TEST_F(NotificationSchedulerTest, EveryOptionIsKeptAcrossInstances) {
  Notification n = Reminder(7, 4'500'000);
  n.mTitle = "Title with \"quotes\" and ünïcode";
  n.mMessage = "Line one\nline two";
  n.mBackground = {10, 20, 30, 40};
  n.mSound = false;
  n.mVibrate = false;
  n.mLights = false;
  n.mLargeIcon = "icon_large";
  n.mSoundName = "chime";
  n.mChannel = "reminders";
  n.mActions = {{"play", "Play now"}, {"later", "Later"}};
  // This scheduler is a temporary and is gone after the statement, so the list below can come only
  // from the file.
  ASSERT_TRUE(Make().ScheduleRepeating(n));

  const auto aAll = Make().List();
  ASSERT_EQ(aAll.size(), 1u);
  EXPECT_EQ(aAll[0].mNotification, n);
  EXPECT_EQ(aAll[0].mScheduledAtMs, mNowMs);
  EXPECT_EQ(aAll[0].mFirstAtMs, mNowMs + 4'500'000);
}

TEST_F(NotificationSchedulerTest, DefaultsAreWhiteWithSoundVibrationLightsOnTheDefaultChannel) {
  const Notification n;
  EXPECT_EQ(n.mBackground, (NotificationScheduler::Rgba{255, 255, 255, 255}));
  EXPECT_TRUE(n.mSound && n.mVibrate && n.mLights);
  EXPECT_EQ(n.mChannel, "default");
  EXPECT_TRUE(n.mLargeIcon.empty() && n.mSoundName.empty() && n.mActions.empty());
}

TEST_F(NotificationSchedulerTest, SchedulingAnIdAgainReplacesItAndCancelRemovesById) {
  NotificationScheduler s = Make();
  // Ids go in as 3, 1, 2, so the positions checked below prove that the list is ordered by id and
  // not by time of scheduling.
  ASSERT_TRUE(s.ScheduleRepeating(Reminder(3, 1000, "first")));
  ASSERT_TRUE(s.ScheduleRepeating(Reminder(1, kDayMs)));
  ASSERT_TRUE(s.ScheduleRepeating(Reminder(2, 2000)));
  // Time moves on before id 3 is replaced, so its first showing must be counted from the second
  // call: the new now plus 9000.
  mNowMs += 500;
  ASSERT_TRUE(s.ScheduleRepeating(Reminder(3, 9000, "second")));
  auto aAll = s.List();
  ASSERT_EQ(aAll.size(), 3u);
  EXPECT_EQ(aAll[0].mNotification.mId, 1);  // kept by id
  EXPECT_EQ(aAll[2].mNotification.mMessage, "second");
  EXPECT_EQ(aAll[2].mFirstAtMs, mNowMs + 9000);

  ASSERT_TRUE(s.Cancel(2));
  ASSERT_TRUE(s.Cancel(42));  // unknown: nothing happens
  aAll = s.List();
  ASSERT_EQ(aAll.size(), 2u);
  EXPECT_EQ(aAll[0].mNotification.mId, 1);
  EXPECT_EQ(aAll[1].mNotification.mId, 3);
  ASSERT_TRUE(s.CancelAll());
  EXPECT_TRUE(s.List().empty());
}

TEST_F(NotificationSchedulerTest, NextShowingOfARepeatingNotification) {
  struct Case {
    int64_t mFirst, mRepeat, mNow, mNext;
  };
  // With a first showing at 1000 and a repeat of 100, 1350 lies three and a half periods in and
  // rounds up to 1400, while 1100 falls on a showing and is returned as it is. A repeat of 0 gives
  // the first time even when it has passed.
  const Case kCases[] = {
      {1000, 100, 0, 1000},    {1000, 100, 1000, 1000}, {1000, 100, 1001, 1100},
      {1000, 100, 1100, 1100}, {1000, 100, 1350, 1400}, {1000, 0, 5000, 1000},
  };
  for (const Case& c : kCases) {
    NotificationScheduler::Scheduled s;
    s.mFirstAtMs = c.mFirst;
    s.mNotification.mRepeatMs = c.mRepeat;
    EXPECT_EQ(s.NextAtMs(c.mNow), c.mNext) << c.mFirst << " every " << c.mRepeat << " at " << c.mNow;
  }
}

TEST_F(NotificationSchedulerTest, EachChangeReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  NotificationScheduler s = Make();
  ASSERT_TRUE(s.ScheduleRepeating(Reminder(1, 1000)));
  const ino_t aFirst = Inode(File());
  ASSERT_TRUE(s.ScheduleRepeating(Reminder(2, 1000)));
  // A new file written beside the old one cannot share its inode, so after a rename over the old
  // name the number must differ.
  EXPECT_NE(Inode(File()), aFirst) << "rewritten in place instead of renamed over";
  EXPECT_TRUE(nlohmann::json::accept(StoreTestFolder::ReadFile(File())));
  int aFiles = 0;
  // Adds 1 for each regular file, so a temporary file left behind would raise the count above 1.
  for (const auto& e : std::filesystem::directory_iterator(mFolder.Path())) aFiles += e.is_regular_file();
  EXPECT_EQ(aFiles, 1);
}

TEST_F(NotificationSchedulerTest, MalformedFileReadsAsEmptyWithOneLine) {
  // From broken syntax through wrong types to a record with most fields missing. The last one
  // begins with a zero byte, so its length is given; otherwise the string would end before it
  // began.
  const std::string kFiles[] = {
      "{",
      "[]",
      "{\"notifications\": 5}",
      "{\"notifications\": [{\"id\": \"one\"}]}",
      "{\"notifications\": [{\"id\": 1}]}",
      std::string("\x00\xff\xfe garbage", 12),
  };
  for (const std::string& aContent : kFiles) {
    SCOPED_TRACE(aContent);
    StoreTestFolder::WriteFile(File(), aContent);
    std::ostringstream aLog;
    EXPECT_TRUE(Make().List(aLog).empty());
    const std::string aLines = aLog.str();
    EXPECT_EQ(std::count(aLines.begin(), aLines.end(), '\n'), 1) << aLines;
    // ScheduleRepeating takes no stream here, so what it prints to stderr about the bad file is
    // caught and dropped to keep the test output readable.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Make().ScheduleRepeating(Reminder(1, 1000)));
    testing::internal::GetCapturedStderr();
    std::ostringstream aLater;
    // Scheduling over a malformed file replaces it, so the next read finds one entry and has
    // nothing to report.
    EXPECT_EQ(Make().List(aLater).size(), 1u);
    EXPECT_EQ(aLater.str(), "");
  }
}

// Numbers that would overflow or convert with undefined results (times past the year 9999 or
// before 1970, 1e300, fractions), and things that are not a regular file (a folder, a FIFO that
// would block the game at open): malformed, treated as empty, one line each.
TEST_F(NotificationSchedulerTest, OutOfRangeNumbersAndOtherKindsOfFileReadAsEmpty) {
  // A file the scheduler wrote itself is the starting point. Each row changes one field of it, so
  // that field alone must cause the refusal.
  ASSERT_TRUE(Make().ScheduleRepeating(Reminder(1, kDayMs)));
  const nlohmann::json aGood = nlohmann::json::parse(StoreTestFolder::ReadFile(File()));
  struct Case {
    const char* mField;
    nlohmann::json mValue;
  };
  // Among the less obvious rows, 1 << 40 fits 64 bits but not a 32-bit id, and 256 is one above
  // the largest colour part.
  const Case kCases[] = {
      {"scheduledAtMs", INT64_MIN},     {"scheduledAtMs", INT64_MAX},  {"firstAtMs", 1e300},
      {"firstAtMs", -1},                {"repeatMs", UINT64_MAX},      {"delayMs", 253'402'300'800'000},
      {"repeatMs", 1.5},                {"id", 1e300},                 {"id", int64_t{1} << 40},
      {"background", {255, 255, 255, 1e300}}, {"background", {256, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mField) + " " + c.mValue.dump());
    nlohmann::json aBad = aGood;
    aBad["notifications"][0][c.mField] = c.mValue;
    StoreTestFolder::WriteFile(File(), aBad.dump());
    std::ostringstream aLog;
    EXPECT_TRUE(Make().List(aLog).empty());
    const std::string aLines = aLog.str();
    EXPECT_NE(aLines.find("treated as empty"), std::string::npos) << aLines;
    EXPECT_EQ(std::count(aLines.begin(), aLines.end(), '\n'), 1) << aLines;
  }
  for (const char* aKind : {"folder", "fifo"}) {
    SCOPED_TRACE(aKind);
    // Clears what the previous round left, since neither a folder nor a FIFO can be made under a
    // name already taken.
    std::filesystem::remove_all(File());
    if (std::string(aKind) == "folder")
      std::filesystem::create_directory(File());
    else
      ASSERT_EQ(mkfifo(File().c_str(), 0644), 0);
    std::ostringstream aLog;
    EXPECT_TRUE(Make().List(aLog).empty());
    EXPECT_NE(aLog.str().find("treated as empty"), std::string::npos) << aLog.str();
  }
  // What the game schedules always reads back, however far off its numbers.
  std::filesystem::remove_all(File());
  Notification aFar = Reminder(2, INT64_MAX);
  aFar.mRepeatMs = INT64_MIN;
  // Now and delay are both at the maximum, so a plain sum would overflow. The first showing is
  // expected to stop at kLatestMs, a value the reader accepts again.
  mNowMs = INT64_MAX;
  ASSERT_TRUE(Make().ScheduleRepeating(aFar));
  std::ostringstream aLog;
  const auto aAll = Make().List(aLog);
  EXPECT_EQ(aLog.str(), "");
  ASSERT_EQ(aAll.size(), 1u);
  EXPECT_EQ(aAll[0].mFirstAtMs, NotificationScheduler::kLatestMs);
  EXPECT_EQ(aAll[0].NextAtMs(NotificationScheduler::kLatestMs), NotificationScheduler::kLatestMs);
}

TEST_F(NotificationSchedulerTest, InstanceKeepsItsFileInTheCurrentDataFolder) {
  // Must precede the use of Instance, which keeps its file in the data folder current at that
  // time.
  DataFolder::Use(mFolder / "data");
  ASSERT_TRUE(NotificationScheduler::Instance().ScheduleRepeating(Reminder(1, kDayMs)));
  EXPECT_TRUE(std::filesystem::exists(mFolder / "data" / "notifications.json"));
  const auto aAll = NotificationScheduler::Instance().List();
  ASSERT_EQ(aAll.size(), 1u);
  const int64_t aNow = NotificationScheduler::SystemNowMs();
  // The system clock moves on between scheduling and this reading, so the times are compared
  // within a minute. Values of this size convert to double exactly.
  EXPECT_NEAR(static_cast<double>(aAll[0].mFirstAtMs), static_cast<double>(aNow + kDayMs), 60'000.0);
}

}  // namespace
}  // namespace vx
