// The balance simulator: a tiny run writes a well-formed CSV and a chart of the expected size, the
// level each batch holds is the level its bots played (read back from the event log), and bad
// arguments are refused.
#include "app/SimulateCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/BalanceChart.h"
#include "support/ProgramRun.h"

namespace vx::app {
namespace {

// Tests the simulator from outside: the first two tests run the whole program through ProgramRun,
// then judge it by its exit code, its output and the files it leaves. ReadCsv and PngSize read
// just enough of those files for the checks. The quantile test calls BalanceChart directly
// instead. ReadCsv splits at every comma without regard to quotes, and it drops an empty last
// cell, so such a row fails the later check of its cell count.
std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& pPath) {
  std::ifstream aIn(pPath);
  std::vector<std::vector<std::string>> aRows;
  std::string aLine;
  while (std::getline(aIn, aLine)) {
    std::vector<std::string> aCells;
    std::stringstream s(aLine);
    std::string c;
    while (std::getline(s, c, ',')) aCells.push_back(c);
    aRows.push_back(aCells);
  }
  return aRows;
}

/// Width and height from a PNG's header; zeros when the file is not a PNG.
std::pair<int, int> PngSize(const std::filesystem::path& pPath) {
  // A PNG opens with an 8-byte signature, then the length and type of its first chunk (4 bytes
  // each), so width starts at byte 16 and height at byte 20.
  std::ifstream aIn(pPath, std::ios::binary);
  unsigned char h[24] = {};
  aIn.read(reinterpret_cast<char*>(h), sizeof h);
  // A file shorter than 24 bytes puts the stream in a failed state and is refused here as well.
  if (!aIn || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG numbers are big-endian: bytes 0, 0, 5, 0 give 5 * 256 = 1280.
  auto aWord = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  return {aWord(16), aWord(20)};
}

TEST(SimulateCommand, TinyRunWritesEveryFileAndHoldsEachBatchsLevel) {
  test::ProgramRun aProgram;
  const std::filesystem::path aOut = aProgram / "out";
  // Two skills, two levels and two matches each make 8 level rows; the career rows come on top of
  // these.
  const auto o = aProgram.Run("simulate --mode league --levels 3-4 --matches 2 --autopilot-skill 0,100 --career 2 --jobs 4 "
                              "--seed 5 --out '" + aOut.string() + "'");
  ASSERT_EQ(o.mCode, 0) << o.mOutput;

  const auto aRows = ReadCsv(aOut / "results.csv");
  ASSERT_FALSE(aRows.empty());
  const std::vector<std::string> kHeader{"mode", "level", "skill", "seed", "match", "career", "winner", "reason",
                                         "points", "kills", "deaths", "seconds", "throws", "hits", "powers"};
  EXPECT_EQ(aRows[0], kHeader);
  std::map<std::pair<int, int>, int> aHeld;  // (skill, level) -> matches
  int aCareer = 0;
  // Row 0 is the header. The cell count is asserted before any cell is read, since the indexes
  // below reach up to 13.
  for (std::size_t i = 1; i < aRows.size(); ++i) {
    const auto& r = aRows[i];
    ASSERT_EQ(r.size(), kHeader.size()) << "row " << i;
    EXPECT_EQ(r[0], "league");
    EXPECT_TRUE(r[6] == "blue" || r[6] == "red") << r[6];
    EXPECT_EQ(r[7], "eliminated");
    EXPECT_GT(std::stod(r[11]), 0.0);
    EXPECT_GE(std::stoi(r[12]), std::stoi(r[13])) << "a hit needs a throw";
    // Career rows are counted apart, so they cannot upset the two matches expected for each pair
    // of skill and level.
    if (r[5] == "1")
      ++aCareer;
    else
      ++aHeld[{std::stoi(r[2]), std::stoi(r[1])}];  // the level as the event log says the bots played it
  }
  const std::map<std::pair<int, int>, int> kWant{{{0, 3}, 2}, {{0, 4}, 2}, {{100, 3}, 2}, {{100, 4}, 2}};
  EXPECT_EQ(aHeld, kWant);
  EXPECT_EQ(aCareer, 4);
  EXPECT_EQ(PngSize(aOut / "balance.png"), std::make_pair(BalanceChart::kWidth, BalanceChart::kHeight));
  std::ifstream aSvg(aOut / "balance.svg");
  const std::string aText((std::istreambuf_iterator<char>(aSvg)), std::istreambuf_iterator<char>());
  EXPECT_EQ(aText.rfind("<svg", 0), 0u);
  EXPECT_NE(aText.find("skill 100"), std::string::npos);
  EXPECT_NE(o.mOutput.find("skill level matches"), std::string::npos) << o.mOutput;
  EXPECT_FALSE(std::filesystem::exists(aOut / "work")) << "worker folders are cleared after a good run";
}

TEST(SimulateCommand, BadArgumentsAreRefusedWithExitTwo) {
  test::ProgramRun aProgram;
  // Covers a reversed range, a skill above 100, a list with no entries, and a seed of 2^32, one
  // more than 32 unsigned bits hold.
  const char* kBad[] = {"--levels 5-2", "--levels x", "--autopilot-skill 0,101", "--autopilot-skill ,", "--mode soccer",
                        "--matches 0", "--seed -1", "--seed 4294967296", "--jobs 0"};
  for (const char* aArgs : kBad) {
    // The bad option follows a valid --out, and the output folder must still not be created.
    const auto o = aProgram.Run(std::string("simulate --out '") + (aProgram / "o").string() + "' " + aArgs);
    EXPECT_EQ(o.mCode, 2) << aArgs << "\n" << o.mOutput;
    EXPECT_FALSE(std::filesystem::exists(aProgram / "o")) << aArgs;
  }
}

TEST(SimulateCommand, QuantilesInterpolateBetweenSortedValues) {
  struct Case {
    std::vector<double> mValues;
    double mQ, mWant;
  };
  // An empty list gives 0, and unsorted input is accepted. For five values, quantile 0.1 falls at
  // position 0.1 * 4 = 0.4, so 10 + 0.4 * (20 - 10) = 14.
  const Case kCases[] = {{{}, 0.5, 0}, {{7}, 0.9, 7}, {{4, 1, 3, 2}, 0.5, 2.5}, {{10, 20, 30, 40, 50}, 0.1, 14},
                         {{10, 20, 30, 40, 50}, 1.0, 50}};
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(BalanceChart::Quantile(c.mValues, c.mQ), c.mWant);
}

}  // namespace
}  // namespace vx::app
