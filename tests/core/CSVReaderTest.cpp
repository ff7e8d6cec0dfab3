// Reading the bot names: header skipped, CR LF or bare LF, a last line without a break, empty lines.
#include "core/CSVReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/io/Assets.h"
#include "support/EngineFixture.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class CSVReaderTest : public test::EngineFixture {};

// The header goes by position, not by content: in the "empty header line" case the blank first
// line is the one dropped, so Zarvik stays. Blank lines after it give no row, while a trailing
// comma gives an empty last field, as in "Zarvik,Red," with its three fields.
TEST_F(CSVReaderTest, ParsesNameLinesWhateverTheirLineEnds) {
  struct Case {
    const char* mWhat;
    std::string mText;
    Rows mRows;
  };
  const Case kCases[] = {
      {"CR LF", "Name\r\nZarvik\r\nQuilla\r\n", {{"Zarvik"}, {"Quilla"}}},
      {"bare LF keeps the last letter", "Name\nZarvik\nQuilla\n", {{"Zarvik"}, {"Quilla"}}},
      {"last line without a break", "Name\r\nZarvik\r\nQuilla", {{"Zarvik"}, {"Quilla"}}},
      {"mixed ends", "Name\nZarvik\r\nQuilla\n", {{"Zarvik"}, {"Quilla"}}},
      {"empty lines", "Name\r\n\r\nZarvik\r\n\n\r\nQuilla\r\n\r\n", {{"Zarvik"}, {"Quilla"}}},
      {"header only", "Name\r\n", {}},
      {"header without a break", "Name", {}},
      {"empty text", "", {}},
      {"empty header line", "\r\nZarvik\r\n", {{"Zarvik"}}},
      {"commas split fields", "Name,Team\r\nZarvik,Red,\r\n", {{"Zarvik", "Red", ""}}},
      {"a lone CR inside a name stays", "Name\nZa\rrvik\n", {{"Za\rrvik"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    EXPECT_EQ(CSVReader::ParseRows(c.mText), c.mRows);
  }
}

TEST_F(CSVReaderTest, ReadDataReplacesTheRowsWithTheNameAsset) {
  const test::StoreTestFolder aTemp;
  const std::filesystem::path aFolder = aTemp.Path();
  // The unnamed stream closes at the end of this statement, so the text is on disk before ReadData
  // looks for it. Binary mode keeps the bare LF as written.
  std::ofstream(aFolder / CSVReader::kNameDataFile, std::ios::binary) << "Name\nBrenzo\nOrsk";
  Assets::SetRoot(aFolder);
  CSVReader& aReader = GetScene().CreateObject("Names").AddComponent<CSVReader>();
  Build();
  EXPECT_EQ(CSVReader::mInstance.Get(), &aReader);
  // A row from before the read must vanish: the result is replaced, not appended to.
  aReader.mDataAcquired = {{"stale"}};
  aReader.ReadData(5);
  EXPECT_EQ(aReader.mDataAcquired, (Rows{{"Brenzo"}, {"Orsk"}}));
  std::filesystem::remove_all(aFolder);
}

// The shipped asset: a header, then at least 80 names, every line ending in CR LF.
TEST_F(CSVReaderTest, ShippedNameAssetHoldsEnoughCleanNames) {
  const std::string aText = Assets::ReadText(Assets::Path(CSVReader::kNameDataFile));
  std::size_t aLines = 0;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '\n') continue;
    ++aLines;
    // The check of i comes first, since a break at the very start has no character before it to
    // look at.
    EXPECT_TRUE(i > 0 && aText[i - 1] == '\r') << "line " << aLines << " does not end in CR LF";
  }
  // This must stop the test, because back() on an empty string is undefined.
  ASSERT_FALSE(aText.empty());
  EXPECT_EQ(aText.back(), '\n');

  CSVReader& aReader = GetScene().CreateObject("Names").AddComponent<CSVReader>();
  Build();
  aReader.ReadData(0);
  EXPECT_GE(aReader.mDataAcquired.size(), 80u);
  // The header accounts for the one extra line: 80 names need 81 line breaks. A blank line would
  // add a break without a row and fail here.
  EXPECT_EQ(aReader.mDataAcquired.size() + 1, aLines);
  for (const auto& aRow : aReader.mDataAcquired) {
    ASSERT_EQ(aRow.size(), 1u);
    EXPECT_GE(aRow[0].size(), 3u);
    EXPECT_EQ(aRow[0].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << aRow[0];
  }
}

}  // namespace
}  // namespace vx
