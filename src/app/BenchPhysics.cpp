// `vexhurl bench physics`: the court world's 0.02 s step through the engine, against a bare Bullet
// world with the same shapes and motion (the limit). The ratio is engine median / bare median.
#include <fmt/core.h>

#include <chrono>
#include <vector>

#include "app/BenchCommand.h"
#include "court/CourtBenchmark.h"

namespace vx::app {

namespace {

void TimeSteps(CourtBenchmark& pCourt, int pSteps, std::vector<double>& pOut) {
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < pSteps; ++i) {
    pCourt.Prepare();
    const auto aStart = Clock::now();
    pCourt.Step();
    pOut.push_back(std::chrono::duration<double, std::micro>(Clock::now() - aStart).count());
  }
}

int RunPhysics(const BenchOptions& pOptions, BenchReport& pReport) {
  const int aSteps = pOptions.mIterations > 0 ? pOptions.mIterations : 3000;
  constexpr int kChunk = 100, kWarmUp = 100;
  std::vector<double> aEngine, aBare, aIgnored;
  CourtBenchmark aEngineCourt(CourtBenchmark::Mode::Engine, pOptions.mSeed);
  CourtBenchmark aBareCourt(CourtBenchmark::Mode::Bare, pOptions.mSeed);
  TimeSteps(aEngineCourt, kWarmUp, aIgnored);
  TimeSteps(aBareCourt, kWarmUp, aIgnored);
  // Short alternating chunks, so that both see the same machine state.
  for (int aDone = 0; aDone < aSteps; aDone += kChunk) {
    TimeSteps(aEngineCourt, kChunk, aEngine);
    TimeSteps(aBareCourt, kChunk, aBare);
  }
  const double aEngineMedian = BenchCommand::Median(aEngine);
  const double aBareMedian = BenchCommand::Median(aBare);
  fmt::print("court: {} players x 5 colliders, {} balls in flight, {} steps of 0.02 s each way\n",
             CourtBenchmark::kPlayers, CourtBenchmark::kBalls, aEngine.size());
  fmt::print("engine step: median {:.2f} us, p99 {:.2f} us ({} reports delivered)\n", aEngineMedian,
             BenchCommand::Percentile(aEngine, 0.99), aEngineCourt.Reports());
  fmt::print("bare Bullet step: median {:.2f} us, p99 {:.2f} us\n", aBareMedian, BenchCommand::Percentile(aBare, 0.99));
  // The same seed and step count give the same poses: a change in the engine's behaviour shows here.
  // The bare world's own figures beside them: it did the same work when its poses and speeds agree.
  fmt::print("engine balls: pose checksum {:016x}, mean speed {:.3f} units/s\n", aEngineCourt.Checksum(),
             aEngineCourt.MeanBallSpeed());
  fmt::print("bare balls:   pose checksum {:016x}, mean speed {:.3f} units/s ({} manifolds seen); same poses: {}\n",
             aBareCourt.Checksum(), aBareCourt.MeanBallSpeed(), aBareCourt.Reports(),
             aBareCourt.Checksum() == aEngineCourt.Checksum() ? "yes" : "no");
  pReport.mMedianUs = aEngineMedian;
  pReport.mP99Us = BenchCommand::Percentile(aEngine, 0.99);
  pReport.mRatio = aBareMedian > 0 ? aEngineMedian / aBareMedian : 0;
  pReport.mPair = aBareMedian;
  return 0;
}

}  // namespace

VX_REGISTER_BENCH(Physics, "physics", "court physics step through the engine, against bare Bullet", RunPhysics);

}  // namespace vx::app
