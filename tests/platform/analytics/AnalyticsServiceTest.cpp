// The analytics service: the JSON line of each kind of progression event, the version as first
// name, escaping, appending, and a file that cannot be written.
#include "platform/analytics/AnalyticsService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/BuildInfo.h"
#include "platform/store/DataFolder.h"
#include "support/JsonLines.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

using nlohmann::json;
using test::StoreTestFolder;
using Status = AnalyticsService::Status;

// Gives each test a store folder, a fixed clock and a way to read the file back. A test drives a
// service from Make, then checks what Lines parses, so it judges the bytes on disk and not the
// state of the service.
class AnalyticsServiceTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return mFolder / "analytics.jsonl"; }
  AnalyticsService Make() {
    // The clock lambda holds this and reads mNowMs at each call, so a test could move time after
    // making the service. The service must not outlive the fixture.
    return AnalyticsService(File(), [this] { return mNowMs; });
  }
  std::vector<json> Lines() const { return test::ReadJsonLines(File()); }

  StoreTestFolder mFolder;
  // The 123 ms past the full second make a time stamp cut to whole seconds fail the comparison.
  int64_t mNowMs = 1'700'000'000'123;  // 2023-11-14T22:13:20.123Z
};

// All cases go through one service into one file, so line i belongs to case i, and the order of
// sending must stay the order of the table.
TEST_F(AnalyticsServiceTest, EachFormOfProgressionEventWritesItsLine) {
  struct Case {
    const char* mName;
    std::function<void(AnalyticsService&)> mSend;
    json mExpected;  // without time and event
  };
  const std::string v = build::kVersion;
  // A score of 0 must still be written, since it differs from no score at all. The status cast
  // from 7 has no name to print, so the line carries the number 7.
  const Case kCases[] = {
      {"status only", [](AnalyticsService& a) { a.Progression(Status::Start); },
       {{"status", "start"}, {"progression01", v}}},
      {"two names", [](AnalyticsService& a) { a.Progression(Status::Start, "game"); },
       {{"status", "start"}, {"progression01", v}, {"progression02", "game"}}},
      {"three names", [](AnalyticsService& a) { a.Progression(Status::Complete, "Tutorial", "Finished"); },
       {{"status", "complete"}, {"progression01", v}, {"progression02", "Tutorial"}, {"progression03", "Finished"}}},
      {"two names and a score", [](AnalyticsService& a) { a.Progression(Status::Complete, "Rank", 3); },
       {{"status", "complete"}, {"progression01", v}, {"progression02", "Rank"}, {"score", 3}}},
      {"score of zero", [](AnalyticsService& a) { a.Progression(Status::Complete, "game", 0); },
       {{"status", "complete"}, {"progression01", v}, {"progression02", "game"}, {"score", 0}}},
      {"three names and a score", [](AnalyticsService& a) { a.Progression(Status::Fail, "BotLevel3", "Played", -12); },
       {{"status", "fail"}, {"progression01", v}, {"progression02", "BotLevel3"}, {"progression03", "Played"}, {"score", -12}}},
      {"a status from outside the enumeration",
       [](AnalyticsService& a) { a.Progression(static_cast<Status>(7), "GameMode"); },
       {{"status", 7}, {"progression01", v}, {"progression02", "GameMode"}}},
  };
  AnalyticsService aService = Make();
  for (const Case& c : kCases) c.mSend(aService);
  const std::vector<json> aLines = Lines();
  // Stops the test on a mismatch, because the loop below uses the line index to look up kCases.
  ASSERT_EQ(aLines.size(), std::size(kCases));
  for (std::size_t i = 0; i < aLines.size(); ++i) {
    SCOPED_TRACE(kCases[i].mName);
    json aLine = aLines[i];
    EXPECT_EQ(aLine.at("time"), "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(aLine.at("event"), "progression");
    // With the two shared keys removed, the whole object is compared, so an unexpected extra key
    // fails as well as a missing one.
    aLine.erase("time");
    aLine.erase("event");
    EXPECT_EQ(aLine, kCases[i].mExpected);
  }
}

TEST_F(AnalyticsServiceTest, NamesWithQuotesNewlinesAndUnicodeStayOnOneLine) {
  AnalyticsService aService = Make();
  const std::string kName = "say \"hi\"\nnext line\t✓ ünï";
  aService.Progression(Status::Complete, "Powers", kName, 1);
  // The byte 0xff can never occur in UTF-8, and the JSON library's dump throws on it by default.
  // The expected EF BF BD is U+FFFD, the replacement character.
  aService.Progression(Status::Complete, std::string("bad \xff byte"));
  const std::vector<json> aLines = Lines();
  ASSERT_EQ(aLines.size(), 2u);
  EXPECT_EQ(aLines[0].at("progression03"), kName);
  EXPECT_EQ(aLines[1].at("progression02"), "bad \xEF\xBF\xBD byte");  // replaced, not dropped
}

// An earlier run's last line may lack its line break (stopped mid-write): the next event still
// starts a line of its own.
TEST_F(AnalyticsServiceTest, InitializeRecordsOneSessionLineAndEventsAppend) {
  for (const char* aEnd : {"\n", ""}) {
    SCOPED_TRACE(*aEnd ? "ended line" : "unended line");
    StoreTestFolder::WriteFile(File(), std::string("{\"event\":\"from an earlier run\"}") + aEnd);
    AnalyticsService aService = Make();
    EXPECT_FALSE(aService.Initialized());
    aService.Initialize();
    // The second call must add nothing: one old line, one initialize line and one progression line
    // make the three expected below.
    aService.Initialize();
    EXPECT_TRUE(aService.Initialized());
    aService.Progression(Status::Start, "Tutorial");
    const std::vector<json> aLines = Lines();
    ASSERT_EQ(aLines.size(), 3u);
    EXPECT_EQ(aLines[0].at("event"), "from an earlier run");
    EXPECT_EQ(aLines[1].at("event"), "initialize");
    EXPECT_EQ(aLines[1].at("version"), build::kVersion);
    EXPECT_EQ(aLines[2].at("progression02"), "Tutorial");
  }
}

// A folder, or a FIFO that would block the game at open, where the file should be.
TEST_F(AnalyticsServiceTest, UnwritableFileIsReportedOnceAndTheGameGoesOn) {
  const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> kCases = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const auto& [aName, aMake] : kCases) {
    SCOPED_TRACE(aName);
    // Clears the folder left by the pass before, as mkfifo fails on a path that already exists.
    std::filesystem::remove_all(File());
    aMake(File());
    // A new service for each case, so each one has its own single report to make.
    AnalyticsService aService = Make();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) aService.Progression(Status::Complete, "Powers", "MeteorThrow", i);
    const std::string aErr = testing::internal::GetCapturedStderr();
    // Counts line breaks: five failed events must give one line of error output, not five.
    EXPECT_EQ(std::count(aErr.begin(), aErr.end(), '\n'), 1) << aErr;
  }
}

TEST_F(AnalyticsServiceTest, InstanceWritesInTheCurrentDataFolder) {
  // Set before the first Instance call in this test, so that the shared service's path is checked
  // against this folder.
  DataFolder::Use(mFolder / "data");
  AnalyticsService::Instance().Progression(Status::Start, "GameMode");
  EXPECT_TRUE(std::filesystem::exists(mFolder / "data" / "analytics.jsonl"));
  EXPECT_EQ(AnalyticsService::Instance().FilePath(), mFolder / "data" / "analytics.jsonl");
}

}  // namespace
}  // namespace vx
