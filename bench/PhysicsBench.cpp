// Physics: one 0.02 s step of the court world through the engine, and of the same world in bare
// Bullet (the limit the engine's step is held to).
#include <benchmark/benchmark.h>

#include "court/CourtBenchmark.h"

namespace {

using vx::CourtBenchmark;

void StepCourt(benchmark::State& pState, CourtBenchmark::Mode pMode) {
  CourtBenchmark aCourt(pMode);
  for (int i = 0; i < 100; ++i) {
    aCourt.Prepare();
    aCourt.Step();
  }
  for (auto _ : pState) {
    pState.PauseTiming();
    aCourt.Prepare();
    pState.ResumeTiming();
    aCourt.Step();
  }
  benchmark::DoNotOptimize(aCourt.Checksum());
  pState.counters["reports"] = static_cast<double>(aCourt.Reports());
}

void BM_CourtStepEngine(benchmark::State& pState) { StepCourt(pState, CourtBenchmark::Mode::Engine); }
void BM_CourtStepBareBullet(benchmark::State& pState) { StepCourt(pState, CourtBenchmark::Mode::Bare); }
BENCHMARK(BM_CourtStepEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CourtStepBareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
