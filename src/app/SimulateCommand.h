#pragma once
// `vexhurl simulate`: the balance simulator. Plays seeded headless matches with the bot level held
// fixed per batch, in several worker processes of this program at once, plus one free career per
// autopilot skill where the level follows the player's results; then writes one CSV row per
// match, a chart of win rate and match length per level (PNG and SVG) and a table on stdout.
#include <string>
#include <vector>

namespace vx::app {

struct SimulateOptions {
  std::string mMode = "league";
  int mFirstLevel = 0, mLastLevel = 11;
  int mMatches = 200;  ///< per level and skill
  std::vector<int> mSkills{0, 50, 100};
  unsigned mSeed = 1;
  std::string mOut;
  int mJobs = 0;             ///< 0: one per core
  int mCareerMatches = 40;   ///< matches of each skill's free career; 0 plays none
  /// This program, started for each batch; empty: the running one.
  std::string mProgram;
};

/// One finished match of a batch.
struct SimulatedMatch {
  std::string mMode;
  int mLevel = 0;     ///< the Red bots' level the match was played at (from its event log)
  int mSkill = 0;
  unsigned mSeed = 0;  ///< the batch's seed
  int mMatch = 0;      ///< 1-based within its batch
  bool mCareer = false;
  std::string mWinner;  ///< "blue" or "red"
  std::string mReason;  ///< "eliminated", "time" or "points"
  int mPoints = 0, mKills = 0, mDeaths = 0;
  double mSeconds = 0;
  int mThrows = 0, mHits = 0, mPowers = 0;
};

class SimulateCommand {
 public:
  /// Reads "A-B" or "A"; false when malformed or reversed.
  static bool ParseLevels(const std::string& pText, int& pFirst, int& pLast);
  /// Reads "0,50,100"; false when a value is not a skill 0..100.
  static bool ParseSkills(const std::string& pText, std::vector<int>& pSkills);
  /// Plays everything, writes the files; 0, or 1 when a batch failed or a file could not be written.
  static int Run(const SimulateOptions& pOptions);

  /// Reads one batch's summary lines and event log into matches (level from each match's start).
  static std::vector<SimulatedMatch> ReadBatch(const std::string& pSummaries, const std::string& pEventLog);
  static void WriteCsv(const std::vector<SimulatedMatch>& pMatches, std::ostream& pOut);
};

}  // namespace vx::app
