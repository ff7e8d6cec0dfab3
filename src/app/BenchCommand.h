#pragma once
// Whole-program benchmarks run by `vexhurl bench NAME`. Each registers itself with
// VX_REGISTER_BENCH; the command prints the benchmark's own lines, then as its last line
//   NAME median_us=<µs> p99_us=<µs> ratio=<to its pair> rss_mib=<MiB> pair_<unit>=... budget_<unit>=...
// leaving out the fields that do not apply. The ratio compares the measured figure with a pair
// measured in the same run on the same machine; the fixed budget is printed beside it, apart.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::app {

struct BenchReport {
  std::optional<double> mMedianUs;
  std::optional<double> mP99Us;
  std::optional<double> mRatio;
  std::optional<double> mRssMib;
  /// The figure the ratio divides by (measured in this run) and the fixed goal, both in mUnit.
  std::optional<double> mPair;
  std::optional<double> mBudget;
  const char* mUnit = "us";
};

struct BenchOptions {
  int mIterations = 0;  // 0: the benchmark's own default
  unsigned mSeed = 7;
  int mPlayers = 5;  // a side, for the match benchmarks
  int mBalls = 8;
};

class BenchCommand {
 public:
  /// Runs the benchmark; returns 0 on success. Lines it prints go before the summary line.
  using Function = std::function<int(const BenchOptions&, BenchReport&)>;
  static bool Add(std::string pName, std::string pDescription, Function pFunction);
  /// Runs the named benchmark and prints its summary; exit code 2 for an unknown name.
  static int Run(const std::string& pName, const BenchOptions& pOptions);
  static std::vector<std::string> Names();
  static std::string SummaryLine(const std::string& pName, const BenchReport& pReport);

  /// Timing helpers for benchmark bodies.
  static double Median(std::vector<double> pSamples);
  static double Percentile(std::vector<double> pSamples, double pFraction);
  /// The peak resident memory of this process so far, in MiB.
  static double PeakRssMib();
  /// A hidden 1280x720 window without sound, as the drawing benchmarks open it; false (with the
  /// reason printed) when it cannot be opened.
  static bool StartHiddenWindow();
};

/// A folder of a benchmark's own in the system's temporary folder (named by pName and the process),
/// removed with all it holds when this goes.
class BenchFolder {
 public:
  explicit BenchFolder(const std::string& pName);
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& Path() const { return mPath; }

 private:
  std::filesystem::path mPath;
};

/// A settings store of a benchmark's own, as on a first run: what the benchmark plays never counts
/// in the player's store, whatever it holds. Closed, and its folder removed, when this goes.
class BenchStore : public BenchFolder {
 public:
  explicit BenchStore(const std::string& pName);
  ~BenchStore();
};

}  // namespace vx::app

#define VX_REGISTER_BENCH(ID, NAME, DESCRIPTION, FUNCTION) \
  [[maybe_unused]] static const bool kBench_##ID = ::vx::app::BenchCommand::Add(NAME, DESCRIPTION, FUNCTION)
