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
  // pEnv goes in front of the program, so it can hold a variable assignment or a whole wrapper
  // command such as "timeout 60".
  Outcome Run(const std::string& pArgs, const std::string& pEnv = "") const { return mProgram.Run(pArgs, pEnv); }

  test::ProgramRun mProgram;
};

TEST_F(AppTest, HeadlessRunGoesFromSplashToMainMenuAndExitsCleanly) {
  const std::filesystem::path aLog = mProgram / "events.jsonl";
  const Outcome o = Run("--headless --frames 600 --seed 3 --log-events '" + aLog.string() + "'");
  EXPECT_EQ(o.mCode, 0) << o.mOutput;
  EXPECT_TRUE(std::filesystem::exists(mProgram / "settings.db"));
  // The scenes passed through, in order: the splash, then the main menu with its practice match.
  std::vector<std::string> aScenes;
  for (const nlohmann::json& j : test::ReadJsonLines(aLog))
    if (j.at("event") == "scene") aScenes.push_back(j.at("name").get<std::string>());
  // Comparing the whole list also fails on an extra, repeated or misplaced scene.
  EXPECT_EQ(aScenes, (std::vector<std::string>{"splash", "practice"}));
}

// Each row: arguments, exit code, a piece of the message, and what to put before the program.
struct BadRun {
  std::string mArgs;
  int mCode;
  // Not owned: rows point it at string literals, which outlive the table. mArgs is a std::string
  // because two rows build theirs from a path.
  const char* mMessage;
  std::string mEnv = "";
};

/// Every line the program wrote starts with its name (CLI11's pointer to --help aside).
void ExpectEveryLinePrefixed(const std::string& pOutput) {
  std::size_t aStart = 0;
  while (aStart < pOutput.size()) {
    // Without a final newline find gives npos, which min turns into the size. For "vexhurl: a\nb"
    // the lines are 0 to 10 and 11 to 12; aStart then becomes 13 and the loop ends.
    const std::size_t aEnd = std::min(pOutput.find('\n', aStart), pOutput.size());
    const std::string aLine = pOutput.substr(aStart, aEnd - aStart);
    if (!aLine.empty() && aLine != "Run with --help for more information.") {
      // Searching backwards from position 0 can match only at 0, so this is a starts-with test.
      EXPECT_EQ(aLine.rfind("vexhurl: ", 0), 0u) << aLine;
    }
    aStart = aEnd + 1;
  }
}

TEST_F(AppTest, BadCommandLinesAndFilesSayWhatIsWrong) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it. This one is valid JSON with an unknown component; the next is not JSON at
  // all.
  std::ofstream(mProgram / "bad.json") << R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })";
  std::ofstream(mProgram / "broken.json") << "{ not json";
  const std::string aBad = (mProgram / "bad.json").string(), aBroken = (mProgram / "broken.json").string();
  const BadRun kCases[] = {
      {"--bogus", 2, "--bogus"},
      {"--headless --frames -3", 2, "--frames"},
      {"--headless --dt 0", 2, "--dt"},
      {"--headless --frames 5 --scene nowhere", 2, "no scene \"nowhere\""},
      {"--mode chess", 2, "--mode"},
      {"bench nothing", 2, "unknown benchmark \"nothing\""},
      {"--headless --frames 5 --scene " + aBad, 1, "/A: components[0]: unknown component \"Nope\""},
      {"--headless --frames 5 --scene " + aBroken, 1, "malformed JSON"},
      // Numbers as written, with the real bounds in the message.
      {"--headless --dt nan --frames 5", 2, "--dt: wants a number from 0.0001 to 1 (got \"nan\")"},
      {"--headless --dt inf --frames 5", 2, "--dt: wants a number from 0.0001 to 1"},
      {"--headless --dt 2 --frames 5", 2, "--dt: wants a number from 0.0001 to 1 (got \"2\")"},
      {"--headless --frames 99999999999", 2, "--frames: wants a whole number from 0 to 2147483647"},
      {"--seed -1 --headless --frames 5", 2, "--seed: wants a whole number from 0 to 18446744073709551615 (got \"-1\")"},
      {"--seed 18446744073709551616 --headless --frames 5", 2, "--seed: wants a whole number from 0 to"},
      {"--seed 7x --headless --frames 5", 2, "--seed: wants a whole number"},
      {"--autoplay --autopilot-skill 101 --headless --frames 5", 2, "--autopilot-skill: wants a whole number from 0 to 100"},
      {"--autopilot-skill 50 --headless --frames 5", 2, "--autopilot-skill requires --autoplay"},
      // Runs that nothing would end are refused.
      {"--headless", 2, "a headless run needs --frames N, or --autoplay --mode M"},
      {"--headless --autoplay", 2, "a headless run needs --frames N"},
      {"--headless --mode league --frames 5", 2, "--mode in a headless run needs --autoplay"},
      {"--window 10x10 --frames 5", 2, "--window wants WIDTHxHEIGHT"},
      // Failures at run time exit 1, whatever the output.
      {"--headless --frames 5 --log-events /nonexistent-folder/events.jsonl", 1, "cannot write the event log"},
      {"--frames 5", 1, "no display found", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
      {"--headless --frames 5", 1, "no assets folder at /nonexistent-folder", "VEXHURL_ASSET_DIR=/nonexistent-folder"},
  };
  for (const BadRun& c : kCases) {
    // Names the row in any failure, including those from the helper, which does not know which row
    // it is checking.
    SCOPED_TRACE(c.mEnv + " " + c.mArgs);
    const Outcome o = Run(c.mArgs, c.mEnv);
    EXPECT_EQ(o.mCode, c.mCode) << o.mOutput;
    EXPECT_NE(o.mOutput.find(c.mMessage), std::string::npos) << o.mOutput;
    ExpectEveryLinePrefixed(o.mOutput);
  }
}

TEST_F(AppTest, DataDirMayComeAfterEverySubcommand) {
  const std::string aOther = (mProgram / "other").string();
  const std::string kCommands[] = {"prefs set Colour int 5", "notifications", "bench frame --iterations 1"};
  for (const std::string& c : kCommands) {
    SCOPED_TRACE(c);
    // A folder left by the previous command would otherwise satisfy the check below.
    std::filesystem::remove_all(aOther);
    const Outcome o = Run(c + " --data-dir '" + aOther + "'");
    EXPECT_EQ(o.mCode, 0) << o.mOutput;
    EXPECT_TRUE(std::filesystem::is_directory(aOther)) << "the folder after the subcommand is the one used";
  }
  // Set again because the loop emptied the folder after its first command. The read then puts the
  // option between "prefs" and "get", so both positions must reach the same store.
  Run("prefs set Colour int 5 --data-dir '" + aOther + "'");
  EXPECT_EQ(Run("prefs --data-dir '" + aOther + "' get Colour").mOutput, "Colour int 5\n");
}

TEST_F(AppTest, HeadlessAutoplayWithoutAMatchCountPlaysUntilStopped) {
  // It says so, plays on past the first match (it used to idle there for ever), and stops on Ctrl+C.
  const Outcome o = Run("--headless --autoplay --mode 1v1 --seed 1", "timeout --preserve-status -s INT 20");
  // 0 when the program handles the interrupt itself, 130 (128 + signal 2) when the signal ends it.
  EXPECT_TRUE(o.mCode == 0 || o.mCode == 130) << o.mOutput;
  EXPECT_NE(o.mOutput.find("vexhurl: playing matches until stopped"), std::string::npos) << o.mOutput;
  EXPECT_NE(o.mOutput.find("match=2 mode=1v1"), std::string::npos) << o.mOutput;
}

// Runs that draw (screenshots) open a hidden window with GL.
class AppRendered : public AppTest {};

TEST_F(AppRendered, AnUnwritableScreenshotIsAFailureAtRunTime) {
  // The command line itself is valid and only the write fails, hence 1 and not 2.
  const Outcome o = Run("--screenshot /nonexistent-folder/shot.png --frames 2");
  EXPECT_EQ(o.mCode, 1) << o.mOutput;
  EXPECT_NE(o.mOutput.find("vexhurl: cannot write the screenshot \"/nonexistent-folder/shot.png\""), std::string::npos)
      << o.mOutput;
}

TEST_F(AppRendered, ScreenshotWithoutAFrameCountWaitsForTheMenu) {
  const std::filesystem::path aLog = mProgram / "events.jsonl", aShot = mProgram / "shot.png";
  // With no frame count the program has to end by itself. Should it hang, timeout stops it and
  // returns 124, which fails the next check.
  const Outcome o = Run("--screenshot '" + aShot.string() + "' --log-events '" + aLog.string() + "'", "timeout 60");
  EXPECT_EQ(o.mCode, 0) << o.mOutput;
  EXPECT_NE(o.mOutput.find("once the scene has settled"), std::string::npos) << o.mOutput;
  EXPECT_TRUE(std::filesystem::exists(aShot));
  std::vector<std::string> aScenes;
  for (const nlohmann::json& j : test::ReadJsonLines(aLog))
    if (j.at("event") == "scene") aScenes.push_back(j.at("name").get<std::string>());
  EXPECT_EQ(aScenes, (std::vector<std::string>{"splash", "practice"})) << "past the splash, on the settled menu";
}

TEST_F(AppTest, VersionAndHelpAnswer) {
  const Outcome aVersion = Run("--version");
  EXPECT_EQ(aVersion.mCode, 0);
  // The text is left open, so a new version number does not break the test.
  EXPECT_FALSE(aVersion.mOutput.empty());
  const Outcome aHelp = Run("--help");
  EXPECT_EQ(aHelp.mCode, 0);
  EXPECT_NE(aHelp.mOutput.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace vx
