#pragma once
// BalanceChart: the balance simulator's picture. Three panels: the Blue team's win rate per bot
// level (a line per autopilot skill), match length per level (median line and p10-p90 band per
// skill) and the free careers (bot level per match, a line per skill). Drawn once as SVG and once
// as PNG from the same description, so both show the same chart.
#include <map>
#include <string>
#include <vector>

#include "app/SimulateCommand.h"

namespace vx::app {

class BalanceChart {
 public:
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 1000;

  /// What one skill did at one level of the fixed-level batches.
  struct Cell {
    int mMatches = 0;
    int mBlueWins = 0;
    int mOnPoints = 0;  ///< matches decided on points (one against one)
    double mMedianSeconds = 0, mP10Seconds = 0, mP90Seconds = 0, mShortestSeconds = 0;
    double WinRate() const { return mMatches ? static_cast<double>(mBlueWins) / mMatches : 0; }
  };
  using Cells = std::map<int, std::map<int, Cell>>;  ///< skill -> level -> cell

  /// Groups the fixed-level matches (careers left out) by skill and level.
  static Cells Summarise(const std::vector<SimulatedMatch>& pMatches);
  /// The p-quantile (0..1) of pValues by linear interpolation; 0 for none.
  static double Quantile(std::vector<double> pValues, double p);

  /// The chart as an SVG document / a PNG file; the PNG is false when it could not be written.
  static std::string Svg(const std::string& pTitle, const std::vector<SimulatedMatch>& pMatches);
  static bool SavePng(const std::string& pPath, const std::string& pTitle, const std::vector<SimulatedMatch>& pMatches);
};

}  // namespace vx::app
