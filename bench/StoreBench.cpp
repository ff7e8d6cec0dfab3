// Settings store: one committed write (what every persisted change costs the frame) and one read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/SettingsStore.h"

namespace {

using namespace vx;

// A store in a fresh temporary folder, removed when the benchmark ends.
class TempStore {
 public:
  TempStore() {
    std::string aTemplate = (std::filesystem::temp_directory_path() / "vexhurl-bench-XXXXXX").string();
    if (mkdtemp(aTemplate.data())) mFolder = aTemplate;
    mStore = std::make_unique<SettingsStore>(mFolder / "settings.db");
  }
  ~TempStore() {
    mStore.reset();
    std::error_code aError;
    std::filesystem::remove_all(mFolder, aError);
  }
  SettingsStore& Store() { return *mStore; }

 private:
  std::filesystem::path mFolder;
  std::unique_ptr<SettingsStore> mStore;
};

void BM_StoreCommittedSetInt(benchmark::State& state) {
  TempStore aTemp;
  int32_t aValue = 0;
  for (auto _ : state) {
    if (!aTemp.Store().SetInt("PlayerCoins", ++aValue)) state.SkipWithError("write failed");
    // The game checkpoints at scene loads; do the same now and then so the log stays the size
    // it has in play.
    if ((aValue & 1023) == 0) {
      state.PauseTiming();
      aTemp.Store().Checkpoint();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StoreCommittedSetInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreGetInt(benchmark::State& state) {
  TempStore aTemp;
  aTemp.Store().SetInt("PlayerCoins", 5);
  for (auto _ : state) benchmark::DoNotOptimize(aTemp.Store().GetInt("PlayerCoins"));
}
BENCHMARK(BM_StoreGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
