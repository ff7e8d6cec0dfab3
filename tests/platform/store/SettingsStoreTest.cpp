// The settings store: typed values and defaults, durability across reopening and a killed writer,
// keys as data, special floats, and recovery from files that are not a usable store.
#include "platform/store/SettingsStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "platform/runtime/SceneManager.h"
#include "platform/store/DataFolder.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::StoreTestFolder;

// settings.db.corrupt-YYYYMMDDTHHMMSSZ: a UTC stamp that sorts by time.
bool IsAsideName(const std::string& pName) {
  // The stamp is 16 characters: eight digits, T, six digits, Z, as in 20240131T235959Z. Only this
  // shape is checked, so a month of 99 would pass.
  const std::string kPrefix = "settings.db.corrupt-";
  if (pName.size() != kPrefix.size() + 16 || pName.rfind(kPrefix, 0) != 0) return false;
  const std::string aStamp = pName.substr(kPrefix.size());
  for (std::size_t i = 0; i < aStamp.size(); ++i) {
    // Here 'd' stands for any digit. The cast to unsigned char below is needed because isdigit is
    // undefined for negative char values.
    const char aWant = i == 8 ? 'T' : i == 15 ? 'Z' : 'd';
    if (aWant == 'd' ? !std::isdigit(static_cast<unsigned char>(aStamp[i])) : aStamp[i] != aWant) return false;
  }
  return true;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder object and
// opens as many stores on the same path as it needs.
class SettingsStoreTest : public ::testing::Test {
 protected:
  fs::path DbPath() const { return mFolder / "settings.db"; }
  // In "aStore = Open()" the new store is built before the old one is destroyed, so for a moment
  // both have the file open. Tests that need the old one closed first put it in a block of its
  // own.
  std::unique_ptr<SettingsStore> Open() { return std::make_unique<SettingsStore>(DbPath()); }
  /// The files in the folder whose names start with settings.db.corrupt-.
  std::vector<std::string> AsideFiles() const {
    // Moved log and shared memory files match the prefix too and are counted. After sorting, a
    // database's name comes before its own "-shm" and "-wal" names, because it is a prefix of
    // them.
    std::vector<std::string> aNames;
    for (const auto& e : fs::directory_iterator(mFolder.Path()))
      if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) aNames.push_back(e.path().filename());
    std::sort(aNames.begin(), aNames.end());
    return aNames;
  }
  static int LineCount(const std::string& pText) { return static_cast<int>(std::count(pText.begin(), pText.end(), '\n')); }

  StoreTestFolder mFolder;
};

TEST_F(SettingsStoreTest, AbsentKeysReadAsTheirDefaults) {
  auto aStore = Open();
  EXPECT_EQ(aStore->GetInt("Missing"), 0);
  EXPECT_EQ(aStore->GetInt("Missing", 42), 42);
  EXPECT_EQ(aStore->GetFloat("Missing"), 0.0f);
  EXPECT_EQ(aStore->GetFloat("Missing", 2.5f), 2.5f);
  EXPECT_EQ(aStore->GetString("Missing"), "");
  EXPECT_EQ(aStore->GetString("Missing", "fallback"), "fallback");
  EXPECT_FALSE(aStore->HasKey("Missing"));
  // Get returns an empty optional for an absent key, so unlike the typed readers it can tell
  // "absent" from "stored as the default".
  EXPECT_FALSE(aStore->Get("Missing").has_value());
}

// Each key holds one type: reading it as another type gives that reader's default.
TEST_F(SettingsStoreTest, KeyReadAsAnotherTypeGivesTheDefault) {
  struct Case {
    const char* mName;
    SettingsStore::Value mStored;
  };
  // The strings "12" and "1.5" show that text is not parsed into a number. The zero and the empty
  // string show that a stored value is not mistaken for an absent key: GetInt with default -99
  // must still give 0.
  const Case kCases[] = {
      {"int", int32_t{17}}, {"negative int", int32_t{-5}}, {"float", 3.25f}, {"string", std::string("12")},
      {"numeric-looking string", std::string("1.5")}, {"zero int", int32_t{0}}, {"empty string", std::string()},
  };
  auto aStore = Open();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    ASSERT_TRUE(aStore->Set("Key", c.mStored));
    // Comparing the variants checks the type as well as the value, so an int that came back as a
    // float would fail here.
    ASSERT_EQ(aStore->Get("Key"), c.mStored);
    // get_if gives null for the types not held, so in each row one reader is expected to return
    // the stored value and the other two their defaults.
    const auto* aInt = std::get_if<int32_t>(&c.mStored);
    const auto* aFloat = std::get_if<float>(&c.mStored);
    const auto* aString = std::get_if<std::string>(&c.mStored);
    EXPECT_EQ(aStore->GetInt("Key", -99), aInt ? *aInt : -99);
    EXPECT_EQ(aStore->GetFloat("Key", -9.5f), aFloat ? *aFloat : -9.5f);
    EXPECT_EQ(aStore->GetString("Key", "dflt"), aString ? *aString : "dflt");
  }
}

TEST_F(SettingsStoreTest, ValuesSurviveReopeningAndOverwritesChangeTheType) {
  {
    auto aStore = Open();
    ASSERT_TRUE(aStore->SetInt("Coins", 250));
    ASSERT_TRUE(aStore->SetFloat("Rank", 2.75f));
    ASSERT_TRUE(aStore->SetString("PlayerName", "Ada"));
    ASSERT_TRUE(aStore->SetInt("Changes", 1));
    // The second write to "Changes" replaces the int instead of adding a string beside it. Six
    // writes to four keys therefore leave the four rows counted below.
    ASSERT_TRUE(aStore->SetString("Changes", "now a string"));
    ASSERT_TRUE(aStore->SetInt("Coins", 300));
  }
  auto aStore = Open();
  EXPECT_EQ(aStore->GetInt("Coins"), 300);
  EXPECT_EQ(aStore->GetFloat("Rank"), 2.75f);
  EXPECT_EQ(aStore->GetString("PlayerName"), "Ada");
  EXPECT_EQ(aStore->GetString("Changes"), "now a string");
  EXPECT_EQ(aStore->GetInt("Changes", -1), -1);
  const std::vector<SettingsStore::Row> aRows = aStore->List();
  ASSERT_EQ(aRows.size(), 4u);
  EXPECT_EQ(aRows[0].mKey, "Changes");  // ordered by key
  EXPECT_EQ(aRows[1].mKey, "Coins");
  EXPECT_EQ(aRows[2].mKey, "PlayerName");
  EXPECT_EQ(aRows[3].mKey, "Rank");
  EXPECT_EQ(aRows[3].mValue, SettingsStore::Value(2.75f));
}

TEST_F(SettingsStoreTest, IntegerLimitsRoundTrip) {
  auto aStore = Open();
  // The default of 123 used below is none of these values, so a failed read cannot pass for a good
  // one.
  for (int32_t v : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1, 0}) {
    ASSERT_TRUE(aStore->SetInt("Limit", v));
    EXPECT_EQ(aStore->GetInt("Limit", 123), v);
  }
}

TEST_F(SettingsStoreTest, SpecialFloatsRoundTripBitForBit) {
  const float kValues[] = {
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f, 0.0f,
      std::numeric_limits<float>::max(),      std::numeric_limits<float>::lowest(),    std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(), 0.1f, -1.0e-30f,
  };
  {
    auto aStore = Open();
    for (std::size_t i = 0; i < std::size(kValues); ++i) ASSERT_TRUE(aStore->SetFloat("F" + std::to_string(i), kValues[i]));
  }
  auto aStore = Open();
  for (std::size_t i = 0; i < std::size(kValues); ++i) {
    SCOPED_TRACE(kValues[i]);
    const float aRead = aStore->GetFloat("F" + std::to_string(i), 99.0f);
    // The bits are compared because == treats -0.0f and 0.0f as equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(aRead), std::bit_cast<uint32_t>(kValues[i]));
  }
  // F2 is the third entry of the table, -0.0f.
  EXPECT_TRUE(std::signbit(aStore->GetFloat("F2")));
}

// Keys and values are bound as data: quotes, statement separators and any bytes are just text.
TEST_F(SettingsStoreTest, KeysWithQuotesSemicolonsAndUnicodeAreData) {
  // The two keys with a zero byte are built with an explicit length of 7. Both would be cut to
  // "nul" if the store stopped at that byte, and the second would overwrite the first.
  const std::string kKeys[] = {
      "it's", "say \"hi\"", "x'); DROP TABLE settings; --", "a;b;c", "Ünïcødé ✓ 名前", "", " padded ",
      std::string("nul\0one", 7), std::string("nul\0two", 7), "%_*?", "LastRank2",
  };
  {
    auto aStore = Open();
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      ASSERT_TRUE(aStore->SetString(kKeys[i], "value of " + kKeys[i]));
    }
  }
  auto aStore = Open();
  for (const std::string& k : kKeys) EXPECT_EQ(aStore->GetString(k), "value of " + k) << k;
  // The row count catches keys that were merged, such as a trimmed " padded " or a key cut at its
  // zero byte.
  EXPECT_EQ(aStore->List().size(), std::size(kKeys));
  // Exactly one row may go. If the key ran as SQL, the table or other rows would go with it.
  ASSERT_TRUE(aStore->DeleteKey("x'); DROP TABLE settings; --"));
  EXPECT_EQ(aStore->List().size(), std::size(kKeys) - 1);
  EXPECT_EQ(aStore->GetString("LastRank2"), "value of LastRank2");
}

TEST_F(SettingsStoreTest, WipeErasesEveryKeyAndTheStoreKeepsWorking) {
  auto aStore = Open();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(aStore->SetInt("K" + std::to_string(i), i));
  ASSERT_TRUE(aStore->SetString("Name", "x"));
  ASSERT_TRUE(aStore->DeleteAll());
  EXPECT_TRUE(aStore->List().empty());
  EXPECT_EQ(aStore->GetInt("K3", -1), -1);
  EXPECT_EQ(aStore->GetString("Name"), "");
  ASSERT_TRUE(aStore->SetInt("After", 1));
  // Reopening shows that the wipe itself reached the file: of the 21 earlier keys none may come
  // back, and only "After" remains.
  aStore = Open();
  EXPECT_EQ(aStore->List().size(), 1u);
  EXPECT_EQ(aStore->GetInt("After"), 1);
}

// Automatic checkpoints are off, so the main file changes only when the store checkpoints.
TEST_F(SettingsStoreTest, MainFileChangesOnlyAtCheckpoint) {
  auto aStore = Open();
  ASSERT_TRUE(aStore->SetInt("First", 1));
  // Enough commits that an automatic checkpoint (every 1000 log pages by default) would have run.
  for (int i = 0; i < 1500; ++i) ASSERT_TRUE(aStore->SetInt("Filler", i));
  auto aCopyMainFile = [&](const std::string& pName) {
    // Only the main file is copied, without its "-wal" log, and SQLite looks for a log named after
    // the copy. The copy thus shows just what has been checkpointed. Each copy needs a new name,
    // because copy_file throws when the target exists.
    fs::copy_file(DbPath(), mFolder / pName);
    return SettingsStore(mFolder / pName).GetInt("First", -1);
  };
  // "First" was the earliest of the 1501 commits, so if any checkpoint had reached the main file,
  // the copy would hold it.
  EXPECT_EQ(aCopyMainFile("before.db"), -1);
  aStore->Checkpoint();
  EXPECT_EQ(aCopyMainFile("after.db"), 1);
}

TEST_F(SettingsStoreTest, SharedStoreCheckpointsWhenASceneHasLoaded) {
  SettingsStore::UseFolder(mFolder.Path());
  ASSERT_TRUE(SettingsStore::Instance().SetInt("BeforeLoad", 1));
  auto aMainFileHolds = [&](const std::string& pCopy) {
    fs::copy_file(DbPath(), mFolder / pCopy);
    return SettingsStore(mFolder / pCopy).HasKey("BeforeLoad");
  };
  EXPECT_FALSE(aMainFileHolds("copy1.db"));
  // Raising the event by hand is enough to make the shared store checkpoint; no scene is loaded
  // here.
  SceneManager::Instance().SceneLoaded.Raise(1);
  EXPECT_TRUE(aMainFileHolds("copy2.db"));
}

TEST_F(SettingsStoreTest, InstanceUsesTheCurrentDataFolder) {
  SettingsStore::UseFolder(mFolder / "one");
  EXPECT_EQ(SettingsStore::Instance().FilePath(), mFolder / "one" / "settings.db");
  ASSERT_TRUE(SettingsStore::Instance().SetInt("Where", 1));
  // The folder is switched behind the store's back, through DataFolder alone. The next call to
  // Instance has to notice the change and open the other file, where "Where" was not written.
  DataFolder::Use(mFolder / "two");
  EXPECT_EQ(SettingsStore::Instance().FilePath(), mFolder / "two" / "settings.db");
  EXPECT_EQ(SettingsStore::Instance().GetInt("Where", -1), -1);
  // Going back opens the first file again, and its value must still be there, so switching away
  // has not lost the write.
  SettingsStore::UseFolder(mFolder / "one");
  EXPECT_EQ(SettingsStore::Instance().GetInt("Where", -1), 1);
  SettingsStore::CloseInstance();
  EXPECT_TRUE(fs::exists(mFolder / "one" / "settings.db"));
}

// A database of a different program: valid SQLite, but its "settings" table has other columns.
void WriteForeignDatabase(const fs::path& pFile) {
  // The ASSERT macros return from the function they stand in, which must return void. A failure
  // here ends this helper and marks the test failed, but the calling test runs on.
  sqlite3* aDb = nullptr;
  ASSERT_EQ(sqlite3_open(pFile.c_str(), &aDb), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(aDb, "CREATE TABLE settings (name TEXT, data BLOB); INSERT INTO settings VALUES ('a', x'00');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(aDb);
}

// A real store with enough rows to span many pages, closed (so fully in the main file), then cut.
void WriteTruncatedStore(const fs::path& pFile, double pKeepFraction) {
  {
    SettingsStore aStore(pFile);
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(aStore.SetString("Key" + std::to_string(i), std::string(200, 'v')));
  }
  const auto aSize = fs::file_size(pFile);
  // The values alone take 400 × 200 = 80,000 bytes. A smaller file would mean that the rows were
  // still in the log and the cut below would not damage them.
  ASSERT_GT(aSize, 40000u);
  // Keeping 0.5 cuts away half the pages, while 0.001 leaves far less than a single page.
  fs::resize_file(pFile, static_cast<uintmax_t>(aSize * pKeepFraction));
}

TEST_F(SettingsStoreTest, UnusableFilesAreMovedAsideAndAFreshStoreIsMade) {
  struct Case {
    const char* mName;
    std::function<void(const fs::path&)> mMake;
    bool mCompareBytes;  // the moved file must hold exactly the bytes that were there
  };
  std::mt19937 aRandom(7);
  std::string aGarbage(8192, '\0');
  for (char& c : aGarbage) c = static_cast<char>(aRandom());
  // The header case passes the length 16 so that the zero byte ending "SQLite format 3" is written
  // too. The folder case has no bytes to compare, hence its false.
  const Case kCases[] = {
      {"random bytes", [&](const fs::path& p) { StoreTestFolder::WriteFile(p, aGarbage); }, true},
      {"a text file", [](const fs::path& p) { StoreTestFolder::WriteFile(p, "Coins=5\nTrophies=7\n"); }, true},
      {"garbage after a valid header",
       [&](const fs::path& p) { StoreTestFolder::WriteFile(p, std::string("SQLite format 3\0", 16) + aGarbage); }, true},
      {"truncated store, half kept", [](const fs::path& p) { WriteTruncatedStore(p, 0.5); }, true},
      {"truncated store, header cut", [](const fs::path& p) { WriteTruncatedStore(p, 0.001); }, true},
      {"a folder in place of the file", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"another program's database", [](const fs::path& p) { WriteForeignDatabase(p); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    // An empty folder for each case keeps the aside files of one case out of the next one's count.
    // The previous store is closed by then, as it ended with its loop pass.
    fs::remove_all(mFolder.Path());
    fs::create_directories(mFolder.Path());
    c.mMake(DbPath());
    // The bytes have to be read before Open, which moves the file away.
    const std::string aBefore = c.mCompareBytes ? StoreTestFolder::ReadFile(DbPath()) : "";

    testing::internal::CaptureStderr();
    auto aStore = Open();
    const std::string aErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LineCount(aErr), 1) << aErr;
    EXPECT_NE(aErr.find("moved aside"), std::string::npos) << aErr;
    EXPECT_FALSE(aStore->InMemoryOnly());

    const std::vector<std::string> aAside = AsideFiles();
    ASSERT_EQ(aAside.size(), 1u);
    EXPECT_TRUE(IsAsideName(aAside[0])) << aAside[0];
    if (c.mCompareBytes) {
      // EXPECT_TRUE on the comparison keeps a failure from printing thousands of raw bytes, as
      // EXPECT_EQ would.
      EXPECT_TRUE(StoreTestFolder::ReadFile(mFolder / aAside[0]) == aBefore) << "the moved file was changed";
    }

    EXPECT_TRUE(aStore->List().empty());
    ASSERT_TRUE(aStore->SetInt("Fresh", 5));
    aStore = Open();
    EXPECT_EQ(aStore->GetInt("Fresh"), 5);
    // Still one aside file: the fresh store was accepted on reopening and not moved aside in its
    // turn.
    EXPECT_EQ(AsideFiles().size(), 1u);
  }
}

TEST_F(SettingsStoreTest, LogAndSharedMemoryFilesMoveAsideWithTheirDatabase) {
  StoreTestFolder::WriteFile(DbPath(), "not a database at all, not even close......");
  // SQLite finds a log by the database's name, so one left behind under this name would sit beside
  // the fresh database as its own log.
  StoreTestFolder::WriteFile(mFolder / "settings.db-wal", "stale log");
  StoreTestFolder::WriteFile(mFolder / "settings.db-shm", "stale index");
  testing::internal::CaptureStderr();
  auto aStore = Open();
  testing::internal::GetCapturedStderr();
  const std::vector<std::string> aAside = AsideFiles();
  // Sorted, the three names are the database, then "-shm", then "-wal", so the first entry is the
  // base name for the other two.
  ASSERT_EQ(aAside.size(), 3u);
  EXPECT_EQ(StoreTestFolder::ReadFile(mFolder / (aAside[0] + "-shm")), "stale index");
  EXPECT_EQ(StoreTestFolder::ReadFile(mFolder / (aAside[0] + "-wal")), "stale log");
  ASSERT_TRUE(aStore->SetInt("Fresh", 1));
  EXPECT_EQ(aStore->GetInt("Fresh"), 1);
}

TEST_F(SettingsStoreTest, SecondCorruptionInTheSameSecondKeepsTheFirstAsideFile) {
  // Both rounds normally fall within one second and so want the same stamp. If the clock ticks
  // between them the names differ anyway, and the checks below hold in both cases.
  for (const char* aContent : {"first bad file, long enough to be read", "second bad file, long enough to be read"}) {
    StoreTestFolder::WriteFile(DbPath(), aContent);
    testing::internal::CaptureStderr();
    // The unnamed store is destroyed at the end of this statement, so it is closed before the next
    // round writes bad content to the same path.
    Open();
    testing::internal::GetCapturedStderr();
  }
  const std::vector<std::string> aAside = AsideFiles();
  ASSERT_EQ(aAside.size(), 2u);
  // The contents are gathered in a set because the test does not depend on which name went to
  // which file.
  std::set<std::string> aContents;
  for (const std::string& a : aAside) aContents.insert(StoreTestFolder::ReadFile(mFolder / a));
  EXPECT_EQ(aContents.count("first bad file, long enough to be read"), 1u);
  EXPECT_EQ(aContents.count("second bad file, long enough to be read"), 1u);
}

TEST_F(SettingsStoreTest, EmptyFileIsAFreshStoreNotACorruptOne) {
  // SQLite takes a file of zero bytes for an empty database, so nothing is lost by using it in
  // place.
  StoreTestFolder::WriteFile(DbPath(), "");
  testing::internal::CaptureStderr();
  auto aStore = Open();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(AsideFiles().empty());
  ASSERT_TRUE(aStore->SetInt("K", 1));
  EXPECT_EQ(aStore->GetInt("K"), 1);
}

TEST_F(SettingsStoreTest, MissingFolderFallsBackToMemoryWithOneLine) {
  testing::internal::CaptureStderr();
  // Opening a store does not create missing parent folders; DataFolder::Use does that for its
  // folder.
  SettingsStore aStore(mFolder / "no" / "such" / "folder" / "settings.db");
  const std::string aErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(LineCount(aErr), 1) << aErr;
  EXPECT_TRUE(aStore.InMemoryOnly());
  EXPECT_NE(aStore.SaveProblem().find("cannot be opened"), std::string::npos) << aStore.SaveProblem();
  EXPECT_NE(aErr.find("progress cannot be saved"), std::string::npos) << aErr;
  // Writes report success in memory-only mode, so a true result does not mean that the value is on
  // disk. InMemoryOnly and SaveProblem tell that.
  ASSERT_TRUE(aStore.SetInt("StillWorks", 3));
  EXPECT_EQ(aStore.GetInt("StillWorks"), 3);
}

// A writer killed with SIGKILL between writes loses none of the writes it saw committed.
TEST_F(SettingsStoreTest, KilledWriterLosesNoCommittedWrite) {
  int aPipe[2];
  ASSERT_EQ(pipe(aPipe), 0);
  const pid_t aChild = fork();
  ASSERT_GE(aChild, 0);
  if (aChild == 0) {
    close(aPipe[0]);
    SettingsStore aStore(DbPath());
    for (int32_t i = 0;; ++i) {
      // Every third write is a string whose length and letter follow from the index, so the parent
      // can rebuild it. Index 5 gives "S5" with 105 times 'f', and index 4 gives the int "I4".
      const bool aOk = i % 3 == 2 ? aStore.SetString("S" + std::to_string(i), std::string(100 + i % 50, 'a' + i % 26))
                                  : aStore.SetInt("I" + std::to_string(i), i);
      // _exit ends the child without running the test program's exit handlers, which fork copied
      // from the parent. The code tells which step failed.
      if (!aOk) _exit(3);
      // The index is sent only after the write has returned true, so the parent's list holds
      // committed writes only. A write this small to a pipe is not split, so the parent gets no
      // half index.
      if (write(aPipe[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // The parent must give up its write end, or the second read loop would wait forever after the
  // child's death instead of reaching the end of the pipe.
  close(aPipe[1]);
  std::vector<int32_t> aReported;
  int32_t aIndex;
  while (aReported.size() < 2000 && read(aPipe[0], &aIndex, sizeof aIndex) == sizeof aIndex) aReported.push_back(aIndex);
  // The child may have reported more writes by the time it dies. The loop below drains those from
  // the pipe, so they are checked too.
  kill(aChild, SIGKILL);
  while (read(aPipe[0], &aIndex, sizeof aIndex) == sizeof aIndex) aReported.push_back(aIndex);
  close(aPipe[0]);
  int aStatus = 0;
  waitpid(aChild, &aStatus, 0);
  ASSERT_TRUE(WIFSIGNALED(aStatus)) << "writer ended by itself with status " << aStatus;
  ASSERT_GE(aReported.size(), 2000u);

  testing::internal::CaptureStderr();
  auto aStore = Open();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Each comparison adds 1 when the value is wrong or absent. A write that was committed but not
  // yet reported when the kill came is not counted either way.
  int aLost = 0;
  for (int32_t i : aReported) {
    if (i % 3 == 2)
      aLost += aStore->GetString("S" + std::to_string(i)) != std::string(100 + i % 50, 'a' + i % 26);
    else
      aLost += aStore->GetInt("I" + std::to_string(i), -1) != i;
  }
  EXPECT_EQ(aLost, 0) << "of " << aReported.size() << " reported writes";
}

// Rows written together land together: a writer killed at any moment leaves either the old pair
// or the new one, never coins taken without the item. A second copy holding the write lock makes
// the batch fail whole.
TEST_F(SettingsStoreTest, RowsWrittenTogetherLandTogether) {
  constexpr int32_t kTotal = 1'000'000;
  {
    // This store closes with its block, before the fork, because an SQLite connection must not be
    // carried into a child process. The child opens its own.
    auto aStore = Open();
    ASSERT_TRUE(aStore->SetAll({{"Coins", kTotal}, {"Items", 0}, {"Last", std::string("none")}}));
  }
  const pid_t aChild = fork();
  ASSERT_GE(aChild, 0);
  if (aChild == 0) {
    SettingsStore aStore(DbPath());
    // Each round keeps Coins + Items at 1,000,000: round 3 writes 999,997 and 3. A mix of two
    // rounds would break the sum, or "Last" would name another item.
    for (int32_t i = 1;; ++i)
      if (!aStore.SetAll({{"Coins", kTotal - i}, {"Items", i}, {"Last", "item " + std::to_string(i)}})) _exit(3);
  }
  usleep(300'000);
  kill(aChild, SIGKILL);
  int aStatus = 0;
  waitpid(aChild, &aStatus, 0);
  ASSERT_TRUE(WIFSIGNALED(aStatus)) << "writer ended by itself with status " << aStatus;

  auto aStore = Open();
  const int32_t aItems = aStore->GetInt("Items", -1);
  // At least one round must have landed during the pause. With the starting rows alone, the sum
  // below would hold without proving anything.
  EXPECT_GT(aItems, 0);
  EXPECT_EQ(aStore->GetInt("Coins", -1) + aItems, kTotal);
  EXPECT_EQ(aStore->GetString("Last"), "item " + std::to_string(aItems));

  sqlite3* aOther = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &aOther), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock without changing a row, so the store's reads go on
  // working but its batch cannot start.
  ASSERT_EQ(sqlite3_exec(aOther, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(aStore->SetAll({{"Coins", 0}, {"Items", kTotal}}));
  const std::string aError = testing::internal::GetCapturedStderr();
  // The message names the keys of the failed batch, so both have to appear, in the order given.
  EXPECT_NE(aError.find("\"Coins\", \"Items\""), std::string::npos) << aError;
  sqlite3_exec(aOther, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(aOther);
  EXPECT_EQ(aStore->GetInt("Items", -1), aItems);
  // An empty list counts as success, so callers need not check for it.
  EXPECT_TRUE(aStore->SetAll({}));
}

// Two copies of the game writing at once: the second waits for the first's write lock.
TEST_F(SettingsStoreTest, TwoCopiesWritingAtOnceBothSucceed) {
  constexpr int kWrites = 400;
  // This pipe is only a starting gate: no byte is written to it, and reading 0 bytes at its end is
  // the signal to go.
  int aGo[2];
  ASSERT_EQ(pipe(aGo), 0);
  pid_t aChildren[2];
  for (int c = 0; c < 2; ++c) {
    aChildren[c] = fork();
    ASSERT_GE(aChildren[c], 0);
    if (aChildren[c] == 0) {
      // Each child must close its copy of the write end, or the pipe would stay open and the reads
      // would not return.
      close(aGo[1]);
      // The store is opened before the wait, so that what overlaps after the release is the
      // writing.
      SettingsStore aStore(DbPath());
      char aByte;
      if (read(aGo[0], &aByte, 1) != 0) _exit(5);  // released together when the pipe closes
      for (int i = 0; i < kWrites; ++i)
        if (!aStore.SetInt("C" + std::to_string(c) + "_" + std::to_string(i), i)) _exit(6);
      _exit(0);
    }
  }
  close(aGo[0]);
  close(aGo[1]);
  for (pid_t p : aChildren) {
    int aStatus = 0;
    waitpid(p, &aStatus, 0);
    EXPECT_TRUE(WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0) << "status " << aStatus;
  }
  auto aStore = Open();
  // The keys differ between the children, from "C0_0" to "C1_399", so 2 × 400 = 800 rows are there
  // only if no write was dropped.
  EXPECT_EQ(aStore->List().size(), 2u * kWrites);
  EXPECT_EQ(aStore->GetInt("C1_" + std::to_string(kWrites - 1), -1), kWrites - 1);
}

// The writes of one game event: seen at once by the writer's reads and its list, by nobody else
// until the outermost batch ends, and then in one transaction.
TEST_F(SettingsStoreTest, BatchLandsItsWritesInOneTransactionWhenTheOutermostEnds) {
  auto aStore = Open();
  ASSERT_TRUE(aStore->SetInt("Zed", 1));
  ASSERT_TRUE(aStore->SetInt("Coins", 10));
  // The commits in the log are counted before and after, since the values alone could not show
  // whether they landed in one transaction or several.
  const int aBefore = StoreTestFolder::WalCommits(DbPath());
  {
    SettingsStore::Batch aOuter(*aStore);
    EXPECT_TRUE(aStore->SetInt("Coins", 25));
    EXPECT_TRUE(aStore->SetFloat("Ratio", 0.5f));
    {
      SettingsStore::Batch aInner(*aStore);
      // The end of the inner batch must not land anything. Coins goes from 10 to 25 to 20, and
      // only the last value is written when the outer batch ends.
      EXPECT_TRUE(aStore->SetAll({{"Item", std::string("hat")}, {"Coins", 20}}));
    }
    EXPECT_EQ(aStore->GetInt("Coins"), 20);
    EXPECT_EQ(aStore->GetString("Item"), "hat");
    std::vector<std::string> aListed;
    // The list has to merge the waiting rows with the stored ones and keep key order: "Zed" comes
    // from the file, the other three from the batch, with the waiting Coins hiding the stored 10.
    for (const SettingsStore::Row& r : aStore->List()) aListed.push_back(r.mKey + "=" + fmt::format("{}", std::visit([](const auto& v) { return fmt::format("{}", v); }, r.mValue)));
    EXPECT_EQ(aListed, (std::vector<std::string>{"Coins=20", "Item=hat", "Ratio=0.5", "Zed=1"}));
    // A second store has its own connection and sees only what was committed, just as another copy
    // of the game would.
    SettingsStore aOther(DbPath());
    EXPECT_EQ(aOther.GetInt("Coins"), 10) << "nothing lands before the outermost batch ends";
    EXPECT_FALSE(aOther.HasKey("Item"));
    EXPECT_EQ(StoreTestFolder::WalCommits(DbPath()), aBefore);
  }
  // Four writes to three keys make one commit.
  EXPECT_EQ(StoreTestFolder::WalCommits(DbPath()), aBefore + 1);
  SettingsStore aOther(DbPath());
  EXPECT_EQ(aOther.GetInt("Coins"), 20);
  EXPECT_EQ(aOther.GetString("Item"), "hat");
  EXPECT_FLOAT_EQ(aOther.GetFloat("Ratio"), 0.5f);

  // A delete inside a batch commits what was gathered first, so it cannot be undone by it.
  {
    SettingsStore::Batch aBatch(*aStore);
    aStore->SetInt("Gone", 1);
    EXPECT_TRUE(aStore->DeleteKey("Gone"));
  }
  EXPECT_FALSE(SettingsStore(DbPath()).HasKey("Gone"));
}

// A program killed while a batch is open leaves none of the batch on disk, all earlier writes.
TEST_F(SettingsStoreTest, KilledInsideABatchLeavesNoneOfIt) {
  int aReady[2];
  ASSERT_EQ(pipe(aReady), 0);
  const pid_t aChild = fork();
  ASSERT_GE(aChild, 0);
  if (aChild == 0) {
    close(aReady[0]);
    SettingsStore aStore(DbPath());
    // This write is made before the batch opens, so it commits on its own and is the value that
    // must survive.
    if (!aStore.SetInt("MatchesPlayed", 4)) _exit(3);
    SettingsStore::Batch aMatch(aStore);
    aStore.SetInt("MatchWins", 3);
    aStore.SetInt("MatchesPlayed", 5);
    if (write(aReady[1], "x", 1) != 1) _exit(4);
    // The child sleeps here with the batch open until it is killed. SIGKILL runs no destructors,
    // so the batch does not get to land its writes.
    pause();
    _exit(5);
  }
  close(aReady[1]);
  char aByte;
  // If the child ends early, the read returns 0 because no write end is left, and the test fails
  // instead of hanging.
  ASSERT_EQ(read(aReady[0], &aByte, 1), 1);
  close(aReady[0]);
  kill(aChild, SIGKILL);
  int aStatus = 0;
  waitpid(aChild, &aStatus, 0);
  ASSERT_TRUE(WIFSIGNALED(aStatus));
  auto aStore = Open();
  EXPECT_EQ(aStore->GetInt("MatchesPlayed"), 4);
  EXPECT_FALSE(aStore->HasKey("MatchWins"));
}

// A disk that fills up mid-run: the write that does not fit fails and says why, the store names
// the problem for the screen, and every earlier key stays.
TEST_F(SettingsStoreTest, FullDiskFailsTheWriteSaysSoAndKeepsEarlierKeys) {
  int aReport[2];
  ASSERT_EQ(pipe(aReport), 0);
  const pid_t aChild = fork();
  ASSERT_GE(aChild, 0);
  if (aChild == 0) {
    close(aReport[0]);
    // The message is printed in the child, where the parent's capture cannot reach it, so the
    // child's error output is sent through the pipe.
    dup2(aReport[1], 2);
    SettingsStore aStore(DbPath());
    for (int i = 0; i < 20; ++i)
      if (!aStore.SetInt("Early" + std::to_string(i), i)) _exit(3);
    if (!aStore.SaveProblem().empty()) _exit(4);
    // No file of this process may grow past what the log holds now: the next page cannot be added.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit aLimit{static_cast<rlim_t>(fs::file_size(DbPath().string() + "-wal")),
                        static_cast<rlim_t>(fs::file_size(DbPath().string() + "-wal"))};
    // With SIGXFSZ ignored, a write past the limit fails with an error the store can report; by
    // default the signal would kill the child. The limit holds for the child alone, so the parent
    // can open the store normally afterwards.
    if (setrlimit(RLIMIT_FSIZE, &aLimit) != 0) _exit(5);
    // A value of 20,000 characters cannot fit without the log growing, so this write has to fail.
    if (aStore.SetString("Late", std::string(20000, 'x'))) _exit(6);
    if (aStore.SaveProblem().find("\"Late\"") == std::string::npos) _exit(7);
    _exit(0);
  }
  close(aReport[1]);
  std::string aErr;
  char aBuffer[256];
  // Reading to the end before waitpid keeps the child from blocking on a full pipe while the
  // parent waits for it.
  for (ssize_t n; (n = read(aReport[0], aBuffer, sizeof aBuffer)) > 0;) aErr.append(aBuffer, static_cast<std::size_t>(n));
  close(aReport[0]);
  int aStatus = 0;
  waitpid(aChild, &aStatus, 0);
  ASSERT_TRUE(WIFEXITED(aStatus)) << aErr;
  ASSERT_EQ(WEXITSTATUS(aStatus), 0) << aErr;
  EXPECT_EQ(LineCount(aErr), 1) << aErr;
  EXPECT_NE(aErr.find("could not write \"Late\""), std::string::npos) << aErr;
  auto aStore = Open();
  // The child left through _exit without closing its store, so these keys are read back from what
  // its commits had left on disk.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(aStore->GetInt("Early" + std::to_string(i), -1), i);
  EXPECT_FALSE(aStore->HasKey("Late"));
}

}  // namespace
}  // namespace vx
