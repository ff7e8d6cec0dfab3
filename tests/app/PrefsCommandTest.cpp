// `vexhurl prefs`: listing, reading, writing with strict value parsing, and wiping.
#include "app/PrefsCommand.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "platform/store/SettingsStore.h"
#include "support/StoreFixture.h"

namespace vx::app {
namespace {

// Runs the prefs command inside the test process and checks three things: its exit code, its two
// text streams and what the settings store then holds. Run gives each call fresh streams, so a
// Result carries the text of one command alone, while the settings stay from one Run to the next
// within a test. The tests also read SettingsStore directly, because the command works on that
// same store. Exit codes separate 0 for done, 1 for an absent key or an unusable store, and 2 for
// bad arguments.
class PrefsCommandTest : public test::StoreFixture<> {
 protected:
  struct Result {
    int mCode;
    std::string mOut, mErr;
  };
  // The arguments start at the action, without the word prefs; an empty list stands for the bare
  // command.
  Result Run(std::vector<std::string> pArgs) {
    std::ostringstream aOut, aErr;
    const int aCode = RunPrefsCommand(pArgs, aOut, aErr);
    return {aCode, aOut.str(), aErr.str()};
  }
};

TEST_F(PrefsCommandTest, SetValuesListAndGetAsKeyTypeValue) {
  EXPECT_EQ(Run({"set", "PlayerCoins", "int", "250"}).mCode, 0);
  EXPECT_EQ(Run({"set", "AverageRank", "float", "2.5"}).mCode, 0);
  EXPECT_EQ(Run({"set", "PlayerName", "string", "Ada Lovelace"}).mCode, 0);
  // The lowest 32-bit int is still accepted; one less is among the refused cases below.
  EXPECT_EQ(Run({"set", "Negative", "int", "-2147483648"}).mCode, 0);
  const Result aList = Run({"list"});
  EXPECT_EQ(aList.mCode, 0);
  // Lines come sorted by key, not in the order set. The value is the rest of the line, so a string
  // with a space needs no quotes.
  EXPECT_EQ(aList.mOut,
            "AverageRank float 2.5\n"
            "Negative int -2147483648\n"
            "PlayerCoins int 250\n"
            "PlayerName string Ada Lovelace\n");
  EXPECT_EQ(Run({"get", "PlayerCoins"}).mOut, "PlayerCoins int 250\n");
  EXPECT_EQ(SettingsStore::Instance().GetString("PlayerName"), "Ada Lovelace");
}

// A float prints in a form that reads back to the same bits.
TEST_F(PrefsCommandTest, FloatsPrintSoThatTheyReadBackExactly) {
  // Pairs with kPrinted by index. Only the last pair differs: a single leading plus is accepted
  // but not printed back.
  const char* kTexts[] = {"0.1", "-0", "inf", "-inf", "3.4028235e+38", "1e-45", "+7"};
  const char* kPrinted[] = {"0.1", "-0", "inf", "-inf", "3.4028235e+38", "1e-45", "7"};
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    SCOPED_TRACE(kTexts[i]);
    ASSERT_EQ(Run({"set", "F", "float", kTexts[i]}).mCode, 0);
    const float aStored = SettingsStore::Instance().GetFloat("F", 99);
    EXPECT_EQ(Run({"get", "F"}).mOut, std::string("F float ") + kPrinted[i] + "\n");
    // Feeds the printed form back in under a second key, so both stored values can be compared.
    ASSERT_EQ(Run({"set", "G", "float", kPrinted[i]}).mCode, 0);
    // Compares bits because -0 == 0 holds for floats, so a lost sign would otherwise go unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(SettingsStore::Instance().GetFloat("G", 99)), std::bit_cast<uint32_t>(aStored));
  }
}

TEST_F(PrefsCommandTest, BadArgumentsExitWithTwoAndWriteNothing) {
  // The int cases include one step past either end of the range. 1e39 is refused because it
  // overflows a float, although an infinity spelled out as inf is accepted.
  const std::vector<std::vector<std::string>> kCases = {
      {},
      {"frobnicate"},
      {"set", "X", "int", "12abc"},
      {"set", "X", "int", "2147483648"},
      {"set", "X", "int", "-2147483649"},
      {"set", "X", "int", ""},
      {"set", "X", "int", "1.5"},
      {"set", "X", "int", " 12"},
      {"set", "X", "int", "++1"},
      {"set", "X", "float", "1e39"},
      {"set", "X", "float", "nan"},
      {"set", "X", "float", "1.5f"},
      {"set", "X", "float", "abc"},
      {"set", "X", "double", "1"},
      {"set", "X", "int"},
      {"set", "X", "int", "1", "extra"},
      {"get"},
      {"get", "a", "b"},
      {"list", "extra"},
      {"wipe", "now"},
  };
  for (const auto& aArgs : kCases) {
    std::string aLine;
    // Brackets keep an empty argument visible in the trace: the case with an empty value reads
    // [set][X][int][].
    for (const auto& a : aArgs) aLine += "[" + a + "]";
    SCOPED_TRACE(aLine);
    const Result r = Run(aArgs);
    EXPECT_EQ(r.mCode, 2);
    EXPECT_NE(r.mErr.find("prefs: "), std::string::npos) << r.mErr;
    EXPECT_EQ(r.mOut, "");
  }
  // One check after the loop covers all cases, since a single stray write would leave X in the
  // list.
  EXPECT_TRUE(SettingsStore::Instance().List().empty());
}

// A store that cannot be opened (its folder cannot be made, say) keeps nothing: every action fails
// with one and the reason, and none claims an empty list or a write it did not make.
TEST_F(PrefsCommandTest, AnUnusableStoreFailsEveryActionWithTheReason) {
  // A plain file stands where a parent folder is needed, so making data beneath it fails whatever
  // the user's permissions.
  test::StoreTestFolder::WriteFile(Folder() / "blocker", "a file where the folder should be");
  // Holds back what the process itself writes to stderr; the command's own errors go to the stream
  // passed by Run and are checked there.
  testing::internal::CaptureStderr();
  SettingsStore::UseFolder(Folder() / "blocker" / "data");
  const std::vector<std::vector<std::string>> kCases = {
      {"list"}, {"get", "PlayerCoins"}, {"set", "PlayerCoins", "int", "5"}, {"wipe"}};
  for (const auto& aArgs : kCases) {
    SCOPED_TRACE(aArgs.front());
    const Result r = Run(aArgs);
    EXPECT_EQ(r.mCode, 1);
    EXPECT_EQ(r.mOut, "");
    EXPECT_NE(r.mErr.find("settings.db cannot be opened"), std::string::npos) << r.mErr;
  }
  // Code 2 rather than 1 shows that a wrong type name takes precedence over the store's failure.
  EXPECT_EQ(Run({"set", "PlayerCoins", "integer", "5"}).mCode, 2) << "a bad argument is still a bad argument";
  testing::internal::GetCapturedStderr();
}

TEST_F(PrefsCommandTest, GetOfAnAbsentKeyFailsWithOne) {
  const Result r = Run({"get", "Nothing"});
  EXPECT_EQ(r.mCode, 1);
  EXPECT_EQ(r.mOut, "");
  EXPECT_NE(r.mErr.find("Nothing"), std::string::npos);
}

TEST_F(PrefsCommandTest, WipeRemovesEveryKey) {
  Run({"set", "A", "int", "1"});
  Run({"set", "B", "string", "two"});
  const Result r = Run({"wipe"});
  EXPECT_EQ(r.mCode, 0);
  EXPECT_EQ(r.mOut, "removed 2 keys\n");
  EXPECT_EQ(Run({"list"}).mOut, "");
}

// Once the career has begun (a level is stored), the list opens with a few "# " lines on it.
TEST_F(PrefsCommandTest, ListOpensWithTheCareerOnceALevelIsStored) {
  // State 5 is stored as 0 and so must not count as owned. Shield gets a count but no unlocked
  // key, so it must show as 1 (locked).
  for (auto [aKey, aValue] : std::initializer_list<std::pair<const char*, int>>{
           {"PlayerLevel", 3}, {"Trophies", 262}, {"PlayerCoins", 410}, {"AccessoryBoughtState0", 1},
           {"AccessoryBoughtState10", 1}, {"AccessoryBoughtState2", 1}, {"AccessoryBoughtState5", 0},
           {"PlayerAccessory", 2}, {"ArenaBought0", 1}, {"ArenaSelected", 0}, {"BallPowerCountMeteorThrow", 2},
           {"PowerUnlockedMeteorThrow", 1}, {"PlayerPowerCountShield", 1}})
    Run({"set", aKey, "int", std::to_string(aValue)});
  const std::string aOut = Run({"list"}).mOut;
  // Cuts the output at the first raw key, leaving just the career lines. Hats are ordered by
  // number (0, 2, 10), where sorting the keys as text would put 10 before 2.
  EXPECT_EQ(aOut.substr(0, aOut.find("AccessoryBoughtState0 int")),
            "# career: level 3, 262 trophies (48 to level 4), 410 coins\n"
            "# hats owned: 0, 2, 10 (wearing 2); arenas owned: 0 (showing 0)\n"
            "# ball powers: BloatBall 0 (locked), SwingThrow 0 (locked), MeteorThrow 2\n"
            "# player powers: SpeedBoost 0 (locked), Shield 1 (locked)\n");
  EXPECT_NE(aOut.find("PlayerLevel int 3\n"), std::string::npos) << "the raw keys follow";

  Run({"set", "PlayerLevel", "int", "6"});
  Run({"set", "Trophies", "int", "900"});
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(Run({"list"}).mOut.rfind("# career: level 6, 900 trophies (top level), 410 coins\n", 0), 0u);
}

}  // namespace
}  // namespace vx::app
