// The vexhurl program as a user runs it: exit codes and messages for good and bad command lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/JsonLines.h"
#include "support/ProgramRun.h"

namespace vx {
namespace {

using Outcome = test::ProgramRun::Outcome;

class AppTest : public ::testing::Test {
 protected:
  Outcome Run(const std::string& pArgs) const { return mProgram.Run(pArgs); }

  // GoogleTest builds a new fixture for each test, so runs within one test share this ProgramRun
  // and separate tests do not.
  test::ProgramRun mProgram;
};

TEST_F(AppTest, HeadlessRunGoesFromSplashToMainMenuAndExitsCleanly) {
  const std::filesystem::path aLog = mProgram / "events.jsonl";
  const Outcome o = Run("--headless --frames 600 --seed 3 --log-events '" + aLog.string() + "'");
  EXPECT_EQ(o.mCode, 0) << o.mOutput;
  EXPECT_TRUE(std::filesystem::exists(mProgram / "settings.db"));
  // The scenes passed through, in order: the splash, then the main menu with its practice match.
  std::vector<std::string> aScenes;
  // Other events in the log are skipped; at() throws on a missing key, so a malformed line fails
  // the test.
  for (const nlohmann::json& j : test::ReadJsonLines(aLog))
    if (j.at("event") == "scene") aScenes.push_back(j.at("name").get<std::string>());
  // Whole vectors are compared, so an extra, repeated or swapped scene fails too.
  EXPECT_EQ(aScenes, (std::vector<std::string>{"splash", "practice"}));
}

// Each row: arguments, exit code, a piece of the message.
struct BadRun {
  std::string mArgs;
  int mCode;
  const char* mMessage;
};

TEST_F(AppTest, BadCommandLinesAndFilesSayWhatIsWrong) {
  // Well-formed JSON with an unregistered component type, so it parses and fails only on its
  // content. The temporary stream closes at the end of the statement, so the file is complete
  // before the program runs.
  std::ofstream(mProgram / "bad.json") << R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })";
  std::ofstream(mProgram / "broken.json") << "{ not json";
  const std::string aBad = (mProgram / "bad.json").string(), aBroken = (mProgram / "broken.json").string();
  // Code 2 is for a command line that is refused, including an unknown scene name; code 1 is for a
  // scene file that is found but cannot be loaded.
  const BadRun kCases[] = {
      {"--bogus", 2, "--bogus"},
      {"--headless --frames -3", 2, "--frames"},
      {"--headless --dt 0", 2, "--dt"},
      {"--headless --scene nowhere", 2, "no scene \"nowhere\""},
      {"--mode chess", 2, "--mode"},
      {"bench nothing", 2, "unknown benchmark \"nothing\""},
      {"--headless --frames 5 --scene " + aBad, 1, "/A: components[0]: unknown component \"Nope\""},
      {"--headless --frames 5 --scene " + aBroken, 1, "malformed JSON"},
  };
  for (const BadRun& c : kCases) {
    SCOPED_TRACE(c.mArgs);
    const Outcome o = Run(c.mArgs);
    // EXPECT rather than ASSERT, so one failing row does not stop the rows after it.
    EXPECT_EQ(o.mCode, c.mCode) << o.mOutput;
    EXPECT_NE(o.mOutput.find(c.mMessage), std::string::npos) << o.mOutput;
  }
}

TEST_F(AppTest, VersionAndHelpAnswer) {
  const Outcome aVersion = Run("--version");
  EXPECT_EQ(aVersion.mCode, 0);
  // Only some output is required, so a new version number does not break the test.
  EXPECT_FALSE(aVersion.mOutput.empty());
  const Outcome aHelp = Run("--help");
  EXPECT_EQ(aHelp.mCode, 0);
  EXPECT_NE(aHelp.mOutput.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace vx
