// Fonts: the file is opened (or refused) whole; each glyph's picture lies where its atlas box says,
// also once more glyphs have been asked for than the atlas holds and it has started over.
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/render/FontFile.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

TEST(FontFile, OpensAFontAndRefusesWhatIsNotOne) {
  test::StoreTestFolder aRoot;
  test::StoreTestFolder::WriteFile(aRoot / "empty.ttf", "");
  test::StoreTestFolder::WriteFile(aRoot / "text.ttf", "not a font at all, just some words in a file");
  // The real face cut short: its table directory points past the end, where reading would crash.
  test::StoreTestFolder::WriteFile(aRoot / "cut.ttf", test::StoreTestFolder::ReadFile(Font::FilePath(false)).substr(0, 4096));
  std::filesystem::create_directory(aRoot / "folder.ttf");
  struct Case {
    const char* mName;
    std::string mPath;
    bool mOk;
  };
  const Case kCases[] = {
      {"the regular face", Font::FilePath(false), true},
      {"the bold face", Font::FilePath(true), true},
      {"a missing file", (aRoot / "missing.ttf").string(), false},
      {"an empty file", (aRoot / "empty.ttf").string(), false},
      {"a text file", (aRoot / "text.ttf").string(), false},
      {"a font cut short", (aRoot / "cut.ttf").string(), false},
      {"a folder", (aRoot / "folder.ttf").string(), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(FontFile(c.mPath).Ok(), c.mOk);
  }
}

/// The brightest atlas pixel inside glyph g's box: above the outline's 128 when its picture is there.
int BrightestIn(Font& pFont, const Font::Glyph& g) {
  Texture& a = *pFont.Atlas();
  const int w = a.Width(), h = a.Height();
  int aBest = 0;
  for (int y = static_cast<int>(g.mV0 * h); y < static_cast<int>(g.mV1 * h); ++y)
    for (int x = static_cast<int>(g.mU0 * w); x < static_cast<int>(g.mU1 * w); ++x)
      aBest = std::max<int>(aBest, a.Pixels()[static_cast<std::size_t>(y) * w + x]);
  return aBest;
}

TEST(Font, EachPictureLiesInItsBoxAlsoAfterTheAtlasStartsOver) {
  Font aFont(Font::FilePath(false));
  ASSERT_TRUE(aFont.Loaded());
  for (uint32_t c = '!'; c <= '~'; ++c) {
    const Font::Glyph g = aFont.Rasterised(c);
    SCOPED_TRACE(static_cast<char>(c));
    ASSERT_TRUE(g.mHasPicture);
    EXPECT_GE(g.mU0, 0.0f);
    EXPECT_LE(g.mU1, 1.0f);
    EXPECT_GE(g.mV0, 0.0f);
    EXPECT_LE(g.mV1, 1.0f);
    EXPECT_GT(BrightestIn(aFont, g), 128);
  }
  const Font::Glyph aBefore = aFont.Rasterised('A');
  // Latin-1 and Latin Extended-A: more glyphs than the atlas holds besides ASCII.
  for (uint32_t c = 0xC0; c < 0x180; ++c) aFont.Rasterised(c);
  const Font::Glyph aAfter = aFont.Rasterised('A');
  EXPECT_TRUE(aBefore.mU0 != aAfter.mU0 || aBefore.mV0 != aAfter.mV0) << "the atlas started over and 'A' was made again";
  EXPECT_LE(aAfter.mV1, 1.0f);
  EXPECT_GT(BrightestIn(aFont, aAfter), 128);
}

}  // namespace
}  // namespace vx
