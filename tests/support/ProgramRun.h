#pragma once
// The vexhurl program run as a user runs it, in a child process, over a fresh data folder of its
// own that is removed afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/StoreTestFolder.h"

namespace vx::test {

class ProgramRun {
 public:
  struct Outcome {
    int mCode;            // the exit code, or 128 plus the signal that ended it
    std::string mOutput;  // stdout and stderr together
  };

  /// Runs vexhurl with pArgs (a shell command line, quoted as the shell wants) and the data folder;
  /// pEnv, when given, is put before the program ("env -u DISPLAY", "VAR=value").
  Outcome Run(const std::string& pArgs, const std::string& pEnv = "") const {
    const std::string aCommand = (pEnv.empty() ? "" : pEnv + " ") + std::string(VEXHURL_VEXHURL_EXE) + " --data-dir '" +
                                 Folder().string() + "' " + pArgs + " 2>&1";
    FILE* aPipe = ::popen(aCommand.c_str(), "r");
    if (!aPipe) {
      ADD_FAILURE() << "cannot start " << aCommand;
      return {-1, ""};
    }
    std::string aOutput;
    std::array<char, 512> aBuffer{};
    while (std::size_t n = std::fread(aBuffer.data(), 1, aBuffer.size(), aPipe)) aOutput.append(aBuffer.data(), n);
    const int aStatus = ::pclose(aPipe);
    return {WIFEXITED(aStatus) ? WEXITSTATUS(aStatus) : 128 + WTERMSIG(aStatus), aOutput};
  }
  /// The data folder every run is given; the program makes it again if a test removes it.
  const std::filesystem::path& Folder() const { return mFolder.Path(); }
  std::filesystem::path operator/(const std::string& pName) const { return mFolder / pName; }

 private:
  StoreTestFolder mFolder;
};

}  // namespace vx::test
