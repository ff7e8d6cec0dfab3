// The pictures made in code: tiles and hexagons repeat without a seam and show their joints; stripes
// are one texel across.
#include "platform/render/TextureGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

uint32_t Pixel(const TextureGen::Image& pImage, int x, int y) {
  const uint8_t* p = &pImage.mPixels[(static_cast<std::size_t>(y) * pImage.mWidth + x) * 4];
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

TEST(TextureGen, FloorPatternsRepeatSeamlesslyAndShowTheirJoints) {
  struct Case {
    const char* mRecipe;
    uint32_t mJoint;  // the joint colour, RGBA
  };
  const Case kCases[] = {{"tiles:#E0E0E0:#C0C0C0:#202020:8", 0x202020FF}, {"hex:#E0E0E0:#C0C0C0:#202020:8", 0x202020FF},
                         {"hex:#E0E0E0:#C0C0C0:#202020:5", 0x202020FF}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mRecipe);
    TextureGen::Image aImage;
    ASSERT_TRUE(TextureGen::Make(c.mRecipe, aImage));
    const int w = aImage.mWidth, h = aImage.mHeight;
    ASSERT_GT(w, 0);
    // Seamless: the cell a pixel belongs to continues across the picture's edges, so a row (or
    // column) at one edge differs from the one at the other edge no more than two inner
    // neighbours differ.
    auto aRowDiff = [&](int y0, int y1) {
      int n = 0;
      for (int x = 0; x < w; ++x) n += Pixel(aImage, x, y0) != Pixel(aImage, x, y1);
      return n;
    };
    auto aColDiff = [&](int x0, int x1) {
      int n = 0;
      for (int y = 0; y < h; ++y) n += Pixel(aImage, x0, y) != Pixel(aImage, x1, y);
      return n;
    };
    int aWorstRow = 0, aWorstCol = 0;
    for (int y = 1; y < h; ++y) aWorstRow = std::max(aWorstRow, aRowDiff(y - 1, y));
    for (int x = 1; x < w; ++x) aWorstCol = std::max(aWorstCol, aColDiff(x - 1, x));
    EXPECT_LE(aRowDiff(h - 1, 0), aWorstRow);
    EXPECT_LE(aColDiff(w - 1, 0), aWorstCol);

    std::set<uint32_t> aColours;
    int aJoints = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        aColours.insert(Pixel(aImage, x, y));
        aJoints += Pixel(aImage, x, y) == c.mJoint;
      }
    EXPECT_GT(aJoints, w * h / 50) << "joints are drawn";
    EXPECT_LT(aJoints, w * h / 4) << "but the cells fill most of the picture";
    EXPECT_GT(aColours.size(), 4u) << "cells differ in shade";
  }
}

TEST(TextureGen, StripesAreOneTexelAcrossWithTheirCountOfEvenBands) {
  struct Case {
    const char* mRecipe;
    bool mVertical;  // the colour changes along x
    int mCount;
  };
  const Case kCases[] = {{"stripes:#2F6FE8:#2A62CF:2:v", true, 2}, {"stripes:#4F9440:#488A3A:12:v", true, 12},
                         {"stripes:#FF8A3D:#F26A1F:10", false, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mRecipe);
    TextureGen::Image aImage;
    ASSERT_TRUE(TextureGen::Make(c.mRecipe, aImage));
    EXPECT_EQ(c.mVertical ? aImage.mHeight : aImage.mWidth, 1);
    const int n = c.mVertical ? aImage.mWidth : aImage.mHeight;
    ASSERT_EQ(n, 256);
    // Bands: runs of one colour, alternating between the two, the first in the first colour.
    std::vector<int> aRuns;
    uint32_t aLast = 0;
    for (int i = 0; i < n; ++i) {
      const uint32_t p = c.mVertical ? Pixel(aImage, i, 0) : Pixel(aImage, 0, i);
      if (i == 0 || p != aLast) aRuns.push_back(0);
      ++aRuns.back();
      aLast = p;
    }
    ASSERT_EQ(static_cast<int>(aRuns.size()), c.mCount);
    EXPECT_EQ(Pixel(aImage, 0, 0) >> 8, std::stoul(std::string(c.mRecipe).substr(9, 6), nullptr, 16));
    const auto [aMin, aMax] = std::minmax_element(aRuns.begin(), aRuns.end());
    EXPECT_LE(*aMax - *aMin, 1);
  }
}

TEST(TextureGen, MalformedFloorPatternsAreRefused) {
  TextureGen::Image aImage;
  for (const char* aRecipe : {"tiles:#E0E0E0:#C0C0C0:#202020:0", "hex:red", "hex:#E0E0E0:#C0C0C0:#202020:999"})
    EXPECT_FALSE(TextureGen::Make(aRecipe, aImage)) << aRecipe;
}

}  // namespace
}  // namespace vx
