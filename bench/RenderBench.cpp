// Micro-benchmarks of the presentation layer's CPU work: laying out text, painting a screen of
// widgets into the drawing list, and simulating a particle burst.
#include <benchmark/benchmark.h>

#include "platform/render/Draw2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/render/TextLayout.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace vx;

// The result object lives outside the loop and is passed to every call, so the timing covers
// refilling it but not constructing it.
void BM_TextLayoutParagraph(benchmark::State& state) {
  const std::string aText = "Kill 3 more players to unlock this item. Win 20 more games to unlock the golden hat!";
  TextLayout::Options o;
  o.mSize = 24;
  o.mAlign = TextLayout::Align::Center;
  TextLayout::Result r;
  for (auto _ : state) {
    TextLayout::Layout(aText, {0, 0, 320, 200}, o, r);
    benchmark::DoNotOptimize(r.mQuads.data());
  }
}
BENCHMARK(BM_TextLayoutParagraph);

// A leaderboard-like screen: 12 rows of a panel, a flag and four labels.
void BM_PaintLeaderboard(benchmark::State& state) {
  Screen::SetSize(1280, 720);
  Scene aScene("bench-ui");
  SceneObject& aCanvas = aScene.CreateObject("Canvas");
  aCanvas.AddComponent<Canvas>();
  for (int i = 0; i < 12; ++i) {
    SceneObject& aRow = aScene.CreateObject("Row", &aCanvas);
    RectTransform& r = aRow.AddComponent<RectTransform>();
    // Rows step down by 44 units and are 40 high, which leaves a gap of 4: row 0 sits at 250 and
    // row 11 at 250 - 484 = -234.
    r.mAnchoredPosition = {0, 250.0f - i * 44};
    r.mSizeDelta = {600, 40};
    aRow.AddComponent<Image>().mCornerRadius = 8;
    for (int k = 0; k < 4; ++k) {
      SceneObject& aCell = aScene.CreateObject("Cell", &aRow);
      RectTransform& c = aCell.AddComponent<RectTransform>();
      // Cell k is anchored from k/4 to (k+1)/4 of its row, so the four cells meet without
      // overlapping: k = 1 runs from 0.25 to 0.5. The zero size delta adds nothing to that span.
      c.mAnchorMin = {k * 0.25f, 0};
      c.mAnchorMax = {(k + 1) * 0.25f, 1};
      c.mSizeDelta = {0, 0};
      aCell.AddComponent<Text>().SetText(k == 0 ? "1st" : "Player " + std::to_string(i));
    }
  }
  // The hierarchy is built and completed once, before the loop, so the timing covers painting and
  // not the creation of objects.
  aScene.CompleteBuild();
  Draw2D d;
  for (auto _ : state) {
    d.Begin(1280, 720);
    UiSystem::Instance().Paint(d);
    benchmark::DoNotOptimize(d.Vertices().data());
  }
  state.counters["quads"] = d.QuadCount();
}
BENCHMARK(BM_PaintLeaderboard);

// Sixty steps of 1/60 s add up to the 1.0 s lifetime, so one iteration follows a burst over about
// its whole life. If you change the lifetime, change the step count with it, or the benchmark
// measures a different share of that life.
void BM_ParticleBurstSecond(benchmark::State& state) {
  Scene aScene("bench-fx");
  ParticleEffect& e = aScene.CreateObject("FX").AddComponent<ParticleEffect>();
  e.mBurstCount = 120;
  e.mLifetime = 1.0f;
  aScene.CompleteBuild();
  for (auto _ : state) {
    e.Play();
    for (int f = 0; f < 60; ++f) e.Simulate(1.0f / 60.0f);
    benchmark::DoNotOptimize(e.ParticleCount());
  }
}
BENCHMARK(BM_ParticleBurstSecond);

}  // namespace
