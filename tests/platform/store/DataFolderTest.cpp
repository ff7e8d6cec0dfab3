// The data and cache folders: which setting wins, and that using a folder creates it.
#include "platform/store/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/StoreTestFolder.h"

namespace vx {
namespace {

// A null value removes the variable while an empty string keeps it set but blank, and the tables
// below use both. The change outlasts the calling test, so the table tests set each variable they
// depend on again for every row.
void SetEnv(const char* pName, const char* pValue) {
  if (pValue)
    setenv(pName, pValue, 1);
  else
    unsetenv(pName);
}

TEST(DataFolder, ResolvesExplicitThenEnvironmentThenXdgThenHome) {
  struct Case {
    const char* mName;
    const char* mExplicit;
    const char* mVexhurl;
    const char* mXdg;
    const char* mHome;
    const char* mExpected;
  };
  // Going down the first four rows, the winner of the row above is taken away. The explicit folder
  // and the game variable are used as they are, while the XDG and home folders get a subfolder:
  // "/x/xdg" becomes "/x/xdg/vexhurl".
  const Case kCases[] = {
      {"explicit wins", "/x/explicit", "/x/env", "/x/xdg", "/x/home", "/x/explicit"},
      {"game variable next", "", "/x/env", "/x/xdg", "/x/home", "/x/env"},
      {"xdg data home next", "", nullptr, "/x/xdg", "/x/home", "/x/xdg/vexhurl"},
      {"home last", "", nullptr, nullptr, "/x/home", "/x/home/.local/share/vexhurl"},
      {"empty variables count as unset", "", "", "", "/x/home", "/x/home/.local/share/vexhurl"},
      {"relative explicit kept as given", "rel/dir", "/x/env", nullptr, "/x/home", "rel/dir"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    SetEnv("VEXHURL_DATA_DIR", c.mVexhurl);
    SetEnv("XDG_DATA_HOME", c.mXdg);
    SetEnv("HOME", c.mHome);
    EXPECT_EQ(DataFolder::Resolve(c.mExplicit), std::filesystem::path(c.mExpected));
  }
}

TEST(DataFolder, CacheResolvesFromTheGameVariableThenXdgThenHomeAndCanBeOff) {
  struct Case {
    const char* mName;
    const char* mVexhurl;
    const char* mXdg;
    const char* mExpected;
  };
  // "off" gives an empty path even though the XDG variable is set, so it ends the search instead
  // of passing it on.
  const Case kCases[] = {
      {"game variable first", "/x/env", "/x/xdg", "/x/env"},
      {"off turns it off", "off", "/x/xdg", ""},
      {"xdg cache home next", nullptr, "/x/xdg", "/x/xdg/vexhurl"},
      {"home last, empty variables unset", "", "", "/x/home/.cache/vexhurl"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    SetEnv("VEXHURL_CACHE_DIR", c.mVexhurl);
    SetEnv("XDG_CACHE_HOME", c.mXdg);
    SetEnv("HOME", "/x/home");
    EXPECT_EQ(DataFolder::Cache(), std::filesystem::path(c.mExpected));
  }
}

TEST(DataFolder, UseCreatesTheFolderAndMakesItCurrent) {
  test::StoreTestFolder aRoot;
  const auto aFolder = aRoot / "deep/er/data";
  // Only growth from this reading is checked, because the count belongs to the process and not to
  // this test.
  const uint64_t aBefore = DataFolder::Generation();
  ASSERT_TRUE(DataFolder::Use(aFolder));
  EXPECT_TRUE(std::filesystem::is_directory(aFolder));
  EXPECT_EQ(DataFolder::Current(), aFolder);
  EXPECT_EQ(DataFolder::File("settings.db"), aFolder / "settings.db");
  EXPECT_GT(DataFolder::Generation(), aBefore);
  const uint64_t aAfter = DataFolder::Generation();
  ASSERT_TRUE(DataFolder::Use(aFolder));
  EXPECT_EQ(DataFolder::Generation(), aAfter) << "the same folder again is no change";
}

TEST(DataFolder, CurrentResolvesFromTheEnvironmentOnFirstUse) {
  test::StoreTestFolder aRoot;
  // The variable has to be set before Current is called, since that one call both picks the folder
  // and creates it, without a call to Use.
  SetEnv("VEXHURL_DATA_DIR", (aRoot / "from-env").c_str());
  EXPECT_EQ(DataFolder::Current(), aRoot / "from-env");
  EXPECT_TRUE(std::filesystem::is_directory(aRoot / "from-env"));
}

TEST(DataFolder, UnmakeableFolderIsReportedOnce) {
  test::StoreTestFolder aRoot;
  // A plain file in the place of a parent folder makes creation fail whatever rights the user
  // running the test has.
  test::StoreTestFolder::WriteFile(aRoot / "file", "x");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(DataFolder::Use(aRoot / "file" / "sub"));
  const std::string aErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(aErr.begin(), aErr.end(), '\n'), 1) << aErr;
}

}  // namespace
}  // namespace vx
