// The vexhurl program as a user runs it: exit codes and messages for good and bad command lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int mCode;
  std::string mOutput;  // stdout and stderr together
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mData = std::filesystem::temp_directory_path() / ("vexhurl-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(mData);
  }
  void TearDown() override { std::filesystem::remove_all(mData); }

  Outcome Run(const std::string& pArgs) const {
    const std::string aCommand =
        std::string(VEXHURL_VEXHURL_EXE) + " --data-dir '" + mData.string() + "' " + pArgs + " 2>&1";
    FILE* aPipe = ::popen(aCommand.c_str(), "r");
    std::string aOutput;
    std::array<char, 512> aBuffer{};
    while (std::size_t n = std::fread(aBuffer.data(), 1, aBuffer.size(), aPipe)) aOutput.append(aBuffer.data(), n);
    const int aStatus = ::pclose(aPipe);
    return {WIFEXITED(aStatus) ? WEXITSTATUS(aStatus) : 128 + WTERMSIG(aStatus), aOutput};
  }
  std::filesystem::path mData;
};

TEST_F(AppTest, HeadlessRunGoesFromSplashToMainMenuAndExitsCleanly) {
  const std::filesystem::path aLog = mData / "events.jsonl";
  const Outcome o = Run("--headless --frames 600 --seed 3 --log-events '" + aLog.string() + "'");
  EXPECT_EQ(o.mCode, 0) << o.mOutput;
  EXPECT_TRUE(std::filesystem::exists(mData / "settings.db"));
  // The scenes passed through, in order: the splash, then the main menu with its practice match.
  std::vector<std::string> aScenes;
  std::ifstream aIn(aLog);
  for (std::string aLine; std::getline(aIn, aLine);) {
    const nlohmann::json j = nlohmann::json::parse(aLine);
    if (j.at("event") == "scene") aScenes.push_back(j.at("name").get<std::string>());
  }
  EXPECT_EQ(aScenes, (std::vector<std::string>{"splash", "practice"}));
}

// Each row: arguments, exit code, a piece of the message.
struct BadRun {
  std::string mArgs;
  int mCode;
  const char* mMessage;
};

TEST_F(AppTest, BadCommandLinesAndFilesSayWhatIsWrong) {
  std::ofstream(mData / "bad.json") << R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })";
  std::ofstream(mData / "broken.json") << "{ not json";
  const std::string aBad = (mData / "bad.json").string(), aBroken = (mData / "broken.json").string();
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
    EXPECT_EQ(o.mCode, c.mCode) << o.mOutput;
    EXPECT_NE(o.mOutput.find(c.mMessage), std::string::npos) << o.mOutput;
  }
}

TEST_F(AppTest, VersionAndHelpAnswer) {
  const Outcome aVersion = Run("--version");
  EXPECT_EQ(aVersion.mCode, 0);
  EXPECT_FALSE(aVersion.mOutput.empty());
  const Outcome aHelp = Run("--help");
  EXPECT_EQ(aHelp.mCode, 0);
  EXPECT_NE(aHelp.mOutput.find("--headless"), std::string::npos);
}

}  // namespace
