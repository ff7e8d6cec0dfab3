#pragma once
// TextLayout: places the glyphs of a text in a box: line breaks at '\n', word wrap at the box
// width, alignment in both directions. Works in pixels with y up; the same layout serves screen
// text and 3D labels (which scale it into world units).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/render/Rect.h"

namespace vx {

class Font;

class TextLayout {
 public:
  enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

  struct Options {
    float mSize = 24;          ///< pixel height of a line's glyphs (the font's em height)
    Align mAlign = Align::TopLeft;
    bool mWrap = true;         ///< break lines at spaces to fit the box width
    bool mBold = false;
    float mLineSpacing = 1.0f;
  };
  struct Quad {
    Rect mRect;                ///< where the glyph's distance picture is drawn
    uint32_t mCodepoint = 0;
  };
  struct Line {
    float mLeft = 0, mWidth = 0, mBaseline = 0;
  };
  struct Result {
    Font* mFont = nullptr;
    std::vector<Quad> mQuads;
    std::vector<Line> mLines;
    float mSize = 0;
    Rect mBounds;              ///< the box the lines take, aligned in the layout box
    void Clear() {
      mQuads.clear();
      mLines.clear();
      mBounds = {};
    }
  };

  /// Lays pText out in pBox; the result's vectors are reused (no allocation once warm).
  static void Layout(std::string_view pText, const Rect& pBox, const Options& pOptions, Result& pOut);
  /// The width of one line of text (no wrapping), in pixels.
  static float MeasureWidth(std::string_view pText, float pSize, bool pBold = false);
  /// Decodes one UTF-8 code point at pText[pIndex], advancing pIndex; bad bytes read as '?'.
  static uint32_t NextCodepoint(std::string_view pText, std::size_t& pIndex);
};

}  // namespace vx

VX_ENUM_NAMES(vx::TextLayout::Align, {"TopLeft", vx::TextLayout::Align::TopLeft}, {"Top", vx::TextLayout::Align::Top},
              {"TopRight", vx::TextLayout::Align::TopRight}, {"Left", vx::TextLayout::Align::Left},
              {"Center", vx::TextLayout::Align::Center}, {"Right", vx::TextLayout::Align::Right},
              {"BottomLeft", vx::TextLayout::Align::BottomLeft}, {"Bottom", vx::TextLayout::Align::Bottom},
              {"BottomRight", vx::TextLayout::Align::BottomRight});
