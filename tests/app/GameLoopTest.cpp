// The program's run loop facing bad data files and a stop from outside: a build list too short for
// the game, data files that are not regular files, and SIGTERM in the middle of a run of matches.
#include "app/GameLoop.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/ProgramRun.h"

extern char** environ;

namespace vx {
namespace {

namespace fs = std::filesystem;
using Outcome = test::ProgramRun::Outcome;

class GameLoopTest : public ::testing::Test {
 protected:
  /// An asset folder like the game's, with scenes.json replaced by pList.
  fs::path AssetsWithBuildList(const std::string& pList) {
    const fs::path aRoot = mProgram / "assets";
    const fs::path aGame = VEXHURL_ASSET_DIR_FOR_TESTS;
    fs::create_directories(aRoot / "scenes");
    for (const auto& e : fs::directory_iterator(aGame))
      if (e.path().filename() != "scenes") fs::create_symlink(e.path(), aRoot / e.path().filename());
    for (const auto& e : fs::directory_iterator(aGame / "scenes"))
      if (e.path().filename() != "scenes.json") fs::create_symlink(e.path(), aRoot / "scenes" / e.path().filename());
    std::ofstream(aRoot / "scenes" / "scenes.json") << pList;
    return aRoot;
  }

  test::ProgramRun mProgram;
};

// Each row: how the folders are spoilt, the arguments, the exit code and a piece of the message.
TEST_F(GameLoopTest, BadDataFilesSayWhatIsWrongAndNothingHangs) {
  struct Case {
    const char* mWhat;
    std::string mEnvironment;
    std::string mArgs;
    int mCode;
    const char* mMessage;
  };
  const fs::path aShort = AssetsWithBuildList(
      R"({ "scenes": [ { "name": "practice", "file": "scenes/practice.json" }, { "name": "play", "file": "scenes/play.json" } ] })");
  ASSERT_EQ(mkfifo((mProgram / "scene.fifo").c_str(), 0644), 0);
  const fs::path aEmpty = mProgram / "empty-assets";
  fs::create_directories(aEmpty);
  const Case kCases[] = {
      {"a build list of two scenes", "VEXHURL_ASSET_DIR='" + aShort.string() + "' ", "--headless --frames 5", 1,
       "scenes/scenes.json: scenes: the game needs at least 3 scenes; 2 listed, missing entry 2 (the splash screen)"},
      {"a benchmark on an empty assets folder", "VEXHURL_ASSET_DIR='" + aEmpty.string() + "' ", "bench match --iterations 5", 1,
       "vexhurl: bench match: scenes/scenes.json: the build list is missing or unreadable"},
      {"a FIFO for a scene", "", "--headless --frames 5 --scene '" + (mProgram / "scene.fifo").string() + "'", 1,
       "the scene file is missing or unreadable"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    const std::string aCommand = c.mEnvironment + "timeout 60 " + VEXHURL_VEXHURL_EXE + " --data-dir '" +
                                 mProgram.Folder().string() + "' " + c.mArgs + " 2>&1";
    FILE* aPipe = ::popen(aCommand.c_str(), "r");
    ASSERT_NE(aPipe, nullptr);
    std::string aOutput;
    char aBuffer[512];
    while (std::size_t n = std::fread(aBuffer, 1, sizeof aBuffer, aPipe)) aOutput.append(aBuffer, n);
    const int aStatus = ::pclose(aPipe);
    ASSERT_TRUE(WIFEXITED(aStatus));
    EXPECT_EQ(WEXITSTATUS(aStatus), c.mCode) << aOutput;
    EXPECT_NE(aOutput.find(c.mMessage), std::string::npos) << aOutput;
  }

  // Files of the data folder that are not regular files are passed over with a word; the run goes on.
  fs::create_directory(mProgram / "notifications.json");
  ASSERT_EQ(mkfifo((mProgram / "analytics.jsonl").c_str(), 0644), 0);
  const Outcome o = mProgram.Run("--headless --frames 900 --seed 3");
  EXPECT_EQ(o.mCode, 0) << o.mOutput;
  EXPECT_NE(o.mOutput.find("notifications.json is malformed (not a regular file); treated as empty"), std::string::npos)
      << o.mOutput;
  EXPECT_NE(o.mOutput.find("analytics: cannot write"), std::string::npos) << o.mOutput;
}

// SIGTERM in the middle of a run of matches: the frame in hand finishes, the program says so and
// exits with the shell's code for it.
TEST_F(GameLoopTest, SigtermFinishesTheFrameInHandSaysSoAndExits143) {
  const fs::path aLog = mProgram / "events.jsonl", aErr = mProgram / "stderr.txt";
  const std::string aData = mProgram.Folder().string(), aLogText = aLog.string();
  const char* aArgv[] = {VEXHURL_VEXHURL_EXE, "--data-dir", aData.c_str(), "--headless", "--autoplay", "--mode", "1v1",
                         "--matches", "50", "--seed", "5", "--log-events", aLogText.c_str(), nullptr};
  posix_spawn_file_actions_t aFiles;
  posix_spawn_file_actions_init(&aFiles);
  posix_spawn_file_actions_addopen(&aFiles, 2, aErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t aChild = 0;
  ASSERT_EQ(posix_spawn(&aChild, aArgv[0], &aFiles, nullptr, const_cast<char**>(aArgv), environ), 0);
  posix_spawn_file_actions_destroy(&aFiles);
  // The stop handler is in place once the first scene is named in the event log.
  const auto aGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (test::StoreTestFolder::ReadFile(aLog).find("\"scene\"") == std::string::npos &&
         std::chrono::steady_clock::now() < aGiveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(aChild, SIGTERM), 0);
  int aStatus = 0;
  ASSERT_EQ(waitpid(aChild, &aStatus, 0), aChild);
  const std::string aMessage = test::StoreTestFolder::ReadFile(aErr);
  ASSERT_TRUE(WIFEXITED(aStatus)) << "ended by signal " << WTERMSIG(aStatus) << ": " << aMessage;
  EXPECT_EQ(WEXITSTATUS(aStatus), 143) << aMessage;
  EXPECT_NE(aMessage.find("stopped by SIGTERM"), std::string::npos) << aMessage;
}

}  // namespace
}  // namespace vx
