/*
 * Turns a list of simulated matches into one picture with three panels: win rate by bot level,
 * match length by bot level, and the course of careers. Summarise groups the fixed-level matches
 * by skill and level, and Draw lays out all panels in fixed pixel coordinates with y growing
 * downwards. Draw speaks only to the Painter interface, so Svg and SavePng share one layout and
 * differ in the painter they hand over. Shapes are painted in call order, so backgrounds and
 * frames must come before the data.
 */
#include "app/BalanceChart.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/RasterCanvas.h"

namespace vx::app {

namespace {

using Anchor = RasterCanvas::Anchor;

/// Where the chart is drawn: an SVG text or a raster picture.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void Polygon(const std::vector<Vec2>& pPoints, Color pColor) = 0;
  virtual void Polyline(const std::vector<Vec2>& pPoints, float pWidth, Color pColor) = 0;
  virtual void Label(Vec2 pAt, const std::string& pText, float pSize, Color pColor, Anchor pAnchor, bool pBold,
                     bool pVertical) = 0;
};

// Alpha is left out; polygons and lines write it as a separate opacity attribute, and labels
// ignore it. Clamping keeps each channel to two digits: 0.5 becomes 127.5, rounds to 128 and
// prints as 80.
std::string Hex(Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("#{:02X}{:02X}{:02X}", b(c.r), b(c.g), b(c.b));
}

// Works on one input character at a time, so the ampersands it adds are not escaped again.
std::string Escape(const std::string& pText) {
  std::string s;
  for (char c : pText) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
    }
  }
  return s;
}

// Collects elements as text in mBody, in the order they are painted; Svg wraps them in the root
// element at the end.
class SvgPainter final : public Painter {
 public:
  std::string mBody;
  static std::string Points(const std::vector<Vec2>& pPoints) {
    std::string s;
    for (const Vec2& p : pPoints) s += fmt::format("{}{:.1f},{:.1f}", s.empty() ? "" : " ", p.x, p.y);
    return s;
  }
  void Polygon(const std::vector<Vec2>& pPoints, Color c) override {
    mBody += fmt::format("<polygon points=\"{}\" fill=\"{}\" fill-opacity=\"{:.2f}\"/>\n", Points(pPoints), Hex(c), c.a);
  }
  void Polyline(const std::vector<Vec2>& pPoints, float pWidth, Color c) override {
    mBody += fmt::format(
        "<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-opacity=\"{:.2f}\" stroke-width=\"{:.1f}\" "
        "stroke-linejoin=\"round\"/>\n",
        Points(pPoints), Hex(c), c.a, pWidth);
  }
  // A vertical label is turned by -90 degrees about its own point, so it reads upwards and the
  // anchor still applies along the text without further arithmetic.
  void Label(Vec2 p, const std::string& pText, float pSize, Color c, Anchor pAnchor, bool pBold, bool pVertical) override {
    const char* aAnchor = pAnchor == Anchor::Start ? "start" : pAnchor == Anchor::Middle ? "middle" : "end";
    mBody += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"{:.0f}\" "
        "text-anchor=\"{}\" fill=\"{}\"{}{}>{}</text>\n",
        p.x, p.y, pSize, aAnchor, Hex(c), pBold ? " font-weight=\"bold\"" : "",
        pVertical ? fmt::format(" transform=\"rotate(-90 {:.1f} {:.1f})\"", p.x, p.y) : "", Escape(pText));
  }
};

// Keeps a reference only, so the canvas must outlive the painter.
class RasterPainter final : public Painter {
 public:
  explicit RasterPainter(RasterCanvas& pCanvas) : mCanvas(pCanvas) {}
  void Polygon(const std::vector<Vec2>& pPoints, Color c) override { mCanvas.FillPolygon(pPoints, c); }
  void Polyline(const std::vector<Vec2>& pPoints, float pWidth, Color c) override { mCanvas.Line(pPoints, pWidth, c); }
  void Label(Vec2 p, const std::string& pText, float pSize, Color c, Anchor pAnchor, bool pBold, bool pVertical) override {
    // A vertical label's anchor runs along the text, which reads upwards.
    if (pVertical && pAnchor != Anchor::Start) {
      // Replaces the anchor by moving the start down. A middle label 80 wide at y = 315 starts at
      // 355 and runs up to 275, which centres it on 315.
      const float w = mCanvas.TextWidth(pText, pSize, pBold);
      p.y += pAnchor == Anchor::Middle ? w * 0.5f : w;
      pAnchor = Anchor::Start;
    }
    mCanvas.Text(p.x, p.y, pText, pSize, c, pAnchor, pBold, pVertical);
  }

 private:
  RasterCanvas& mCanvas;
};

constexpr Color kInk{0.13f, 0.15f, 0.22f, 1};
constexpr Color kMuted{0.42f, 0.45f, 0.53f, 1};
constexpr Color kGrid{0.86f, 0.88f, 0.92f, 1};
constexpr Color kPanel{1, 1, 1, 1};
constexpr Color kBackground{0.95f, 0.96f, 0.98f, 1};

/// A colour per skill, from a weak (warm) to a strong (cool) player.
Color SkillColor(int pSkill) {
  const Color aWeak{0.90f, 0.33f, 0.25f, 1}, aMid{0.95f, 0.64f, 0.12f, 1}, aStrong{0.18f, 0.42f, 0.86f, 1};
  // Two blends meet at skill 50, where the colour is exactly aMid: skill 25 is halfway from weak
  // to mid, skill 75 halfway from mid to strong. Values outside 0 to 100 take the end colours.
  const float t = std::clamp(pSkill / 100.0f, 0.0f, 1.0f);
  return t < 0.5f ? Color::Lerp(aWeak, aMid, t * 2) : Color::Lerp(aMid, aStrong, (t - 0.5f) * 2);
}

/// A round step for about pWanted ticks over pSpan.
double NiceStep(double pSpan, int pWanted) {
  // The raw step is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten: a span of 66 with 6
  // ticks wanted gives 11, hence 20.
  const double aRaw = pSpan / std::max(pWanted, 1);
  // The lower bound keeps the logarithm finite for a zero span and the result above zero, which
  // the tick loops in Frame need in order to end.
  const double aPower = std::pow(10.0, std::floor(std::log10(std::max(aRaw, 1e-9))));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (aRaw <= m * aPower) return m * aPower;
  // Reached only if rounding in the logarithm or power leaves aRaw just above the last candidate.
  return 10 * aPower;
}

/// One panel: a frame, axes with ticks and titles, and a mapping of data to pixels.
struct Panel {
  float mX, mY, mW, mH;  ///< the plotting area, pixels
  double mX0, mX1, mY0, mY1;
  // Linear in both axes, with y flipped because pixels grow downwards: with mY = 150, mH = 330 and
  // a range of 0 to 1, y = 0.5 lands on pixel 315. The ranges must not be empty, and values
  // outside them are not clipped.
  Vec2 At(double x, double y) const {
    return {mX + static_cast<float>((x - mX0) / (mX1 - mX0)) * mW,
            mY + mH - static_cast<float>((y - mY0) / (mY1 - mY0)) * mH};
  }

  // Must be called before any data is drawn, since it first fills the whole panel, including the
  // margins that hold titles, tick labels and legend.
  void Frame(Painter& p, const std::string& pTitle, const std::string& pXTitle, const std::string& pYTitle,
             double pXStep, double pYStep, const std::function<std::string(double)>& pYText) const {
    p.Polygon({{mX - 70, mY - 56}, {mX + mW + 24, mY - 56}, {mX + mW + 24, mY + mH + 64}, {mX - 70, mY + mH + 64}},
              kPanel);
    p.Label({mX - 56, mY - 26}, pTitle, 22, kInk, Anchor::Start, true, false);
    // The small tolerance keeps the last tick when repeated addition ends a hair above the top.
    for (double y = mY0; y <= mY1 + 1e-9; y += pYStep) {
      const Vec2 a = At(mX0, y), b = At(mX1, y);
      p.Polyline({a, b}, 1, kGrid);
      p.Label({a.x - 10, a.y + 5}, pYText(y), 14, kMuted, Anchor::End, false, false);
    }
    // Ticks count from mX0, not from multiples of the step, so an axis starting at 1 with step 5
    // shows 1, 6, 11.
    for (double x = mX0; x <= mX1 + 1e-9; x += pXStep) {
      const Vec2 a = At(x, mY0);
      p.Polyline({a, {a.x, a.y + 6}}, 1.5f, kMuted);
      p.Label({a.x, a.y + 24}, fmt::format("{:g}", x), 14, kMuted, Anchor::Middle, false, false);
    }
    // Drawn after the grid so that the axis lines lie on top of it.
    p.Polyline({At(mX0, mY1), At(mX0, mY0), At(mX1, mY0)}, 2, kInk);
    p.Label({mX + mW / 2, mY + mH + 50}, pXTitle, 15, kInk, Anchor::Middle, false, false);
    p.Label({mX - 50, mY + mH / 2}, pYTitle, 15, kInk, Anchor::Middle, false, true);
  }

  /// One entry per skill in a row on the panel's title line, right-aligned, clear of the data.
  void Legend(Painter& p, const std::vector<int>& pSkills, const std::string& pExtra) const {
    constexpr float kItem = 118;
    // The row is measured back from the right edge: two skills on a panel with mX = 110 and mW =
    // 640 start at 750 - 236 = 514.
    float x = mX + mW - kItem * static_cast<float>(pSkills.size());
    const float y = mY - 32;
    for (int s : pSkills) {
      p.Polyline({{x, y}, {x + 30, y}}, 4, SkillColor(s));
      p.Label({x + 38, y + 5}, fmt::format("skill {}", s), 15, kInk, Anchor::Start, false, false);
      x += kItem;
    }
    if (!pExtra.empty()) p.Label({mX + mW / 2, mY + mH / 2}, pExtra, 16, kMuted, Anchor::Middle, false, false);
  }
};

void Draw(Painter& p, const std::string& pTitle, const std::vector<SimulatedMatch>& pMatches) {
  const BalanceChart::Cells aCells = BalanceChart::Summarise(pMatches);
  std::vector<int> aSkills;
  // Starting values that the first real level replaces; a maximum still at -1 later means there
  // were no fixed-level matches.
  int aMinLevel = 1 << 30, aMaxLevel = -1;
  // The floor of 10 seconds keeps the time axis from collapsing when there are no matches or only
  // very short ones.
  double aLongest = 10;
  for (const auto& [aSkill, aLevels] : aCells) {
    aSkills.push_back(aSkill);
    for (const auto& [aLevel, c] : aLevels) {
      aMinLevel = std::min(aMinLevel, aLevel);
      aMaxLevel = std::max(aMaxLevel, aLevel);
      aLongest = std::max(aLongest, c.mP90Seconds);
    }
  }
  // Levels are kept in input order, so pMatches must list career matches in the order played. All
  // career matches of one skill join into a single line.
  std::map<int, std::vector<int>> aCareers;  // skill -> level per match
  int aCareerLength = 0, aCareerTop = 1;
  for (const SimulatedMatch& m : pMatches)
    if (m.mCareer) {
      aCareers[m.mSkill].push_back(m.mLevel);
      aCareerLength = std::max(aCareerLength, static_cast<int>(aCareers[m.mSkill].size()));
      aCareerTop = std::max(aCareerTop, m.mLevel);
      // A skill played only in careers has no cell but still needs a legend entry. It is appended
      // at the end, hence the sort afterwards.
      if (std::find(aSkills.begin(), aSkills.end(), m.mSkill) == aSkills.end()) aSkills.push_back(m.mSkill);
    }
  std::sort(aSkills.begin(), aSkills.end());
  if (aMaxLevel < 0) aMinLevel = 0, aMaxLevel = 1;
  // A single level would give the axis zero width and make Panel::At divide by zero.
  if (aMaxLevel == aMinLevel) aMaxLevel = aMinLevel + 1;

  p.Polygon({{0, 0}, {BalanceChart::kWidth, 0}, {BalanceChart::kWidth, BalanceChart::kHeight}, {0, BalanceChart::kHeight}},
            kBackground);
  p.Label({40, 52}, pTitle, 30, kInk, Anchor::Start, true, false);

  // Levels are whole numbers, so a step below 1 is raised: a span of 6 gives 0.5, which becomes 1.
  const double aLevelStep = NiceStep(aMaxLevel - aMinLevel, 12) < 1 ? 1 : NiceStep(aMaxLevel - aMinLevel, 12);
  const Panel aWins{110, 150, 640, 330, static_cast<double>(aMinLevel), static_cast<double>(aMaxLevel), 0, 1};
  aWins.Frame(p, "Blue team's win rate", "bot level (held fixed)", "matches won", aLevelStep, 0.1,
              [](double y) { return fmt::format("{:.0f}%", y * 100); });
  // Marks the 50% line, where both teams win equally often.
  p.Polyline({aWins.At(aMinLevel, 0.5), aWins.At(aMaxLevel, 0.5)}, 1.5f, {0.42f, 0.45f, 0.53f, 0.6f});
  const double aTimeStep = NiceStep(aLongest * 1.1, 6);
  // Adds a tenth of headroom and rounds up to a whole tick: a longest time of 60 gives about 66, a
  // step of 20 and a top of 80.
  const double aTimeTop = std::ceil(aLongest * 1.1 / aTimeStep) * aTimeStep;
  const Panel aLength{900, 150, 640, 330, static_cast<double>(aMinLevel), static_cast<double>(aMaxLevel), 0, aTimeTop};
  aLength.Frame(p, "Match length", "bot level (held fixed)", "game seconds: median, band p10-p90", aLevelStep,
                aTimeStep, [](double y) { return fmt::format("{:g}", y); });
  for (int aSkill : aSkills) {
    auto it = aCells.find(aSkill);
    if (it == aCells.end()) continue;
    const Color c = SkillColor(aSkill);
    std::vector<Vec2> aWinLine, aMedian, aBand, aLow;
    for (const auto& [aLevel, cell] : it->second) {
      aWinLine.push_back(aWins.At(aLevel, cell.WinRate()));
      aMedian.push_back(aLength.At(aLevel, cell.mMedianSeconds));
      aBand.push_back(aLength.At(aLevel, cell.mP90Seconds));
      aLow.push_back(aLength.At(aLevel, cell.mP10Seconds));
    }
    // The band's outline runs along p90 from low to high level and back along p10. Without the
    // reversal the polygon would cross itself.
    aBand.insert(aBand.end(), aLow.rbegin(), aLow.rend());
    // The faint fill goes down before the lines, so bands of several skills can overlap and stay
    // readable.
    p.Polygon(aBand, {c.r, c.g, c.b, 0.16f});
    p.Polyline(aWinLine, 3.5f, c);
    p.Polyline(aMedian, 3.5f, c);
    // Diamond marks show the measured levels, and keep a skill with just one level visible in the
    // win panel.
    for (const Vec2& v : aWinLine) p.Polygon({{v.x - 5, v.y}, {v.x, v.y - 5}, {v.x + 5, v.y}, {v.x, v.y + 5}}, c);
  }
  aWins.Legend(p, aSkills, "");
  aLength.Legend(p, aSkills, "");

  // The axis runs to at least match 2, because it starts at 1 and must have some width; the extra
  // level on top keeps the highest line off the edge.
  const Panel aCareer{110, 630, 1430, 270, 1, static_cast<double>(std::max(aCareerLength, 2)), 0,
                      static_cast<double>(aCareerTop + 1)};
  aCareer.Frame(p, fmt::format("Careers of {} matches: the bot level follows the results", aCareerLength),
                "match of the career", "bot level", NiceStep(std::max(aCareerLength, 2) - 1, 20) < 1 ? 1 : NiceStep(std::max(aCareerLength, 2) - 1, 20),
                std::max(1.0, NiceStep(aCareerTop + 1, 6)), [](double y) { return fmt::format("{:g}", y); });
  for (const auto& [aSkill, aLevels] : aCareers) {
    std::vector<Vec2> aLine;
    for (std::size_t i = 0; i < aLevels.size(); ++i) aLine.push_back(aCareer.At(static_cast<double>(i + 1), aLevels[i]));
    p.Polyline(aLine, 3, SkillColor(aSkill));
  }
  aCareer.Legend(p, aSkills, aCareers.empty() ? "(no careers played)" : "");
}

}  // namespace

// Sorts its own copy and interpolates between neighbours: for 10, 20, 40 and q = 0.9 the position
// is 1.8, giving 20 + 20 * 0.8 = 36. An empty list gives 0.
double BalanceChart::Quantile(std::vector<double> pValues, double q) {
  if (pValues.empty()) return 0;
  std::sort(pValues.begin(), pValues.end());
  const double aAt = std::clamp(q, 0.0, 1.0) * static_cast<double>(pValues.size() - 1);
  const auto i = static_cast<std::size_t>(aAt);
  // Covers q = 1 and a single value, where there is no right-hand neighbour to read.
  if (i + 1 >= pValues.size()) return pValues.back();
  return pValues[i] + (pValues[i + 1] - pValues[i]) * (aAt - static_cast<double>(i));
}

BalanceChart::Cells BalanceChart::Summarise(const std::vector<SimulatedMatch>& pMatches) {
  std::map<int, std::map<int, std::vector<double>>> aLengths;
  Cells aCells;
  for (const SimulatedMatch& m : pMatches) {
    // A career's level follows its results, so its matches would distort the figures for a level
    // held fixed.
    if (m.mCareer) continue;
    Cell& c = aCells[m.mSkill][m.mLevel];
    ++c.mMatches;
    // The comparison adds 1 or 0, so a match with any other winner counts only towards mMatches.
    c.mBlueWins += m.mWinner == "blue";
    c.mOnPoints += m.mReason == "points";
    aLengths[m.mSkill][m.mLevel].push_back(m.mSeconds);
  }
  for (auto& [aSkill, aLevels] : aCells)
    for (auto& [aLevel, c] : aLevels) {
      // Each cell was created together with its first length, so v has at least one entry and the
      // minimum below can be dereferenced.
      const std::vector<double>& v = aLengths[aSkill][aLevel];
      c.mMedianSeconds = Quantile(v, 0.5);
      c.mP10Seconds = Quantile(v, 0.1);
      c.mP90Seconds = Quantile(v, 0.9);
      c.mShortestSeconds = *std::min_element(v.begin(), v.end());
    }
  return aCells;
}

std::string BalanceChart::Svg(const std::string& pTitle, const std::vector<SimulatedMatch>& pMatches) {
  SvgPainter p;
  Draw(p, pTitle, pMatches);
  return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n{2}</svg>\n",
                     kWidth, kHeight, p.mBody);
}

// Returns what the canvas reports for the save. Draw covers the whole canvas with its own
// background, as it does for the SVG.
bool BalanceChart::SavePng(const std::string& pPath, const std::string& pTitle, const std::vector<SimulatedMatch>& pMatches) {
  RasterCanvas aCanvas(kWidth, kHeight, kBackground);
  RasterPainter p(aCanvas);
  Draw(p, pTitle, pMatches);
  return aCanvas.SavePng(pPath);
}

}  // namespace vx::app
