/*
 * Keeps a table of named benchmarks, runs one on request and prints its figures as a single
 * summary line. Entries arrive through Add, usually from static initialisers, before Run looks
 * them up. The benchmark fills a BenchReport, and Run adds the peak memory if it was left out.
 * BenchFolder and BenchStore give a benchmark scratch space that lasts as long as the object does.
 */
#include "app/BenchCommand.h"

#include <fmt/core.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/Presentation.h"
#include "platform/io/SceneFileError.h"
#include "platform/store/SettingsStore.h"

namespace vx::app {

namespace {
struct Registered {
  std::string mDescription;
  BenchCommand::Function mFunction;
};
// A function-local static is built on first use, so registrations from other source files work in
// whatever order their statics are initialised. The map also keeps the names sorted.
std::map<std::string, Registered>& Table() {
  static std::map<std::string, Registered> aTable;
  return aTable;
}
}  // namespace

bool BenchCommand::Add(std::string pName, std::string pDescription, Function pFunction) {
  // Registering a name twice replaces the earlier entry. The constant true result exists so that
  // VX_REGISTER_BENCH can initialise a static with the call.
  Table()[std::move(pName)] = {std::move(pDescription), std::move(pFunction)};
  return true;
}

std::vector<std::string> BenchCommand::Names() {
  std::vector<std::string> aNames;
  for (const auto& [aName, aEntry] : Table()) aNames.push_back(aName);
  return aNames;
}

int BenchCommand::Run(const std::string& pName, const BenchOptions& pOptions) {
  auto it = Table().find(pName);
  if (it == Table().end()) {
    std::string aKnown;
    for (const auto& [aName, aEntry] : Table()) aKnown += (aKnown.empty() ? "" : ", ") + aName;
    fmt::print(stderr, "vexhurl: unknown benchmark \"{}\" (known: {})\n", pName, aKnown);
    return 2;
  }
  BenchReport aReport;
  int aCode = 0;
  try {
    aCode = it->second.mFunction(pOptions, aReport);
  } catch (const SceneFileError& e) {
    // A missing or broken game file is the same plain error here as in the game.
    fmt::print(stderr, "vexhurl: bench {}: {}\n", pName, e.what());
    return 1;
  }
  // A failing benchmark's own code is passed on and no summary is printed. Exceptions other than
  // SceneFileError leave Run uncaught.
  if (aCode != 0) return aCode;
  if (!aReport.mRssMib) aReport.mRssMib = PeakRssMib();
  fmt::print("{}\n", SummaryLine(pName, aReport));
  return 0;
}

std::string BenchCommand::SummaryLine(const std::string& pName, const BenchReport& r) {
  std::string aLine = pName;
  if (r.mMedianUs) aLine += fmt::format(" median_us={:.2f}", *r.mMedianUs);
  if (r.mP99Us) aLine += fmt::format(" p99_us={:.2f}", *r.mP99Us);
  if (r.mRatio) aLine += fmt::format(" ratio={:.3f}", *r.mRatio);
  if (r.mRssMib) aLine += fmt::format(" rss_mib={:.1f}", *r.mRssMib);
  if (r.mPair) aLine += fmt::format(" pair_{}={:.2f}", r.mUnit, *r.mPair);
  if (r.mBudget) aLine += fmt::format(" budget_{}={:.0f}", r.mUnit, *r.mBudget);
  return aLine;
}

double BenchCommand::Median(std::vector<double> pSamples) { return Percentile(std::move(pSamples), 0.5); }

double BenchCommand::Percentile(std::vector<double> pSamples, double pFraction) {
  if (pSamples.empty()) return 0;
  std::sort(pSamples.begin(), pSamples.end());
  // Interpolates between neighbouring ranks: for 10, 20, 30, 40 and 0.5 the rank is 1.5, giving 20
  // + 10 * 0.5 = 25. pFraction must lie in 0..1 or the index leaves the array; the clamp on aHigh
  // covers 1.0 and a single sample.
  const double aRank = pFraction * static_cast<double>(pSamples.size() - 1);
  const auto aLow = static_cast<std::size_t>(std::floor(aRank));
  const auto aHigh = std::min(aLow + 1, pSamples.size() - 1);
  return pSamples[aLow] + (pSamples[aHigh] - pSamples[aLow]) * (aRank - static_cast<double>(aLow));
}

double BenchCommand::PeakRssMib() {
  rusage aUsage{};
  getrusage(RUSAGE_SELF, &aUsage);
  return static_cast<double>(aUsage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

bool BenchCommand::StartHiddenWindow() {
  PresentationOptions aOptions;
  aOptions.mWindowSize = "1280x720";
  aOptions.mVisible = false;
  aOptions.mSound = false;
  return StartPresentation(aOptions);
}

BenchFolder::BenchFolder(const std::string& pName)
    : mPath(std::filesystem::temp_directory_path() / fmt::format("vexhurl-bench-{}-{}", pName, ::getpid())) {
  std::filesystem::create_directories(mPath);
}

BenchFolder::~BenchFolder() {
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::error_code aIgnored;
  std::filesystem::remove_all(mPath, aIgnored);
}

// The base is constructed first, so the folder exists before the store is pointed at it.
BenchStore::BenchStore(const std::string& pName) : BenchFolder(pName) { SettingsStore::UseFolder(Path()); }

// Runs before the base destructor, so the store is closed before its folder is deleted.
BenchStore::~BenchStore() { SettingsStore::CloseInstance(); }

}  // namespace vx::app
