#include "services/Tag_StatsWindow.h"

#include <fmt/format.h>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

namespace vx {

VX_REGISTER_COMPONENT(Tag_StatsWindow);

namespace {

void CollectObjects(SceneObject& pObject, std::vector<Ref<SceneObject>>& pAll) {
  pAll.emplace_back(&pObject);
  for (std::size_t i = 0; i < pObject.ChildCount(); ++i) CollectObjects(*pObject.GetChild(i), pAll);
}

}  // namespace

void Tag_StatsWindow::DescribeFields(FieldTable<Tag_StatsWindow>& pTable) {
  pTable.Field("updateInterval", &Tag_StatsWindow::updateInterval)
      .Field("mFPS", &Tag_StatsWindow::mFPS)
      .Field("mDrawCall", &Tag_StatsWindow::mDrawCall);
}

bool Tag_StatsWindow::WantedOn() { return sForceOn || SettingsStore::Instance().GetInt(kShowFpsOverlayKey, 0) == 1; }

// Switched off when not wanted, so that it neither counts nor draws.
void Tag_StatsWindow::Awake() {
  if (!WantedOn()) SetEnabled(false);
}

void Tag_StatsWindow::Start() {
  timeleft = updateInterval;
  AllObjects.clear();
  const Scene& aScene = GetObject().GetScene();
  for (std::size_t i = 0; i < aScene.RootCount(); ++i) CollectObjects(*aScene.GetRoot(i), AllObjects);
}

void Tag_StatsWindow::Update() {
  CalculateFPS();
  Draw_DrawCalls();
}

// Measured on the real frame time: the rate of frames drawn, which is also what the rate of game
// time over scaled frame time comes to while the game runs, and it keeps counting while the game
// is paused (time scale 0), where the scaled frame time is 0.
void Tag_StatsWindow::CalculateFPS() {
  const float aFrameTime = Time::UnscaledDeltaTime();
  if (aFrameTime <= 0) return;
  timeleft -= aFrameTime;
  accum += 1.0f / aFrameTime;
  ++frames;
  if (timeleft <= 0) {
    fpsText = fmt::format("{:.2f} FPS", accum / static_cast<float>(frames));
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
  }
}

void Tag_StatsWindow::Draw_DrawCalls() {
  int aVisible = 0;
  for (const Ref<SceneObject>& o : AllObjects) {
    if (!o) continue;
    const MeshRenderer* aRenderer = o->GetComponent<MeshRenderer>();
    if (aRenderer && aRenderer->IsVisible()) ++aVisible;
  }
  DrawCalls = aVisible;
}

void Tag_StatsWindow::OnGui() { Gui::Label(kLabelRect, fpsText); }

}  // namespace vx
