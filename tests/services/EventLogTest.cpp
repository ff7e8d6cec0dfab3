// The event log: one JSON object per line, with frame and time, and silence while closed.
#include "services/EventLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/Time.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

TEST(EventLog, WritesOneObjectPerLineWithFrameAndTime) {
  const test::StoreTestFolder aFolder;
  const auto aPath = aFolder / "events.jsonl";
  EventLog::Write("ignored");  // nothing open yet: no effect
  ASSERT_TRUE(EventLog::Open(aPath.string()));
  Time::BeginFrame(0.5f);
  EventLog::Write("throw", {{"thrower", 3}, {"ball", 1}});
  EventLog::Write("hit");
  EventLog::Close();
  EventLog::Write("after close");

  std::ifstream aIn(aPath);
  std::string aFirst, aSecond, aThird;
  std::getline(aIn, aFirst);
  std::getline(aIn, aSecond);
  EXPECT_FALSE(std::getline(aIn, aThird));
  const auto j = nlohmann::json::parse(aFirst);
  EXPECT_EQ(j["event"], "throw");
  EXPECT_EQ(j["thrower"], 3);
  EXPECT_EQ(j["frame"], 1);
  EXPECT_DOUBLE_EQ(j["time"].get<double>(), 0.5);
  EXPECT_EQ(nlohmann::json::parse(aSecond)["event"], "hit");
  std::filesystem::remove(aPath);
  EXPECT_FALSE(EventLog::Open("/nonexistent-folder/x/events.jsonl"));
}

}  // namespace
}  // namespace vx
