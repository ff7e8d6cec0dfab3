#pragma once
// Tag_StatsWindow: a diagnostic overlay that shows the average frame rate ("59.87 FPS") in a
// small label near the top left, and counts how many of the scene's objects are drawn in view.
// Off unless the "ShowFpsOverlay" setting is 1 or the program asks for it (sForceOn).
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/render/Rect.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Gui.h"

namespace vx {

class Text;

class Tag_StatsWindow : public Component, public Gui::Client {
 public:
  /// Persisted int key of our own: 1 shows the overlay, anything else (or absent) hides it.
  static constexpr const char* kShowFpsOverlayKey = "ShowFpsOverlay";
  /// Set by the command line to show the overlay whatever the setting says.
  static inline bool sForceOn = false;
  /// Where the label goes: pixels from the top left of the screen.
  static constexpr Rect kLabelRect{0, 100, 100, 25};

  /// Seconds of real time between updates of the shown rate.
  float updateInterval = 0.5f;
  /// Scene labels; not used (the rate is drawn by the overlay pass).
  Ref<Text> mFPS, mDrawCall;
  /// Sum of the per-frame rates since the last update.
  float accum = 0;
  /// Frames since the last update.
  int frames = 0;
  /// Seconds left until the next update.
  float timeleft = 0;
  /// The text shown; empty until the first update.
  std::string fpsText;
  /// The scene's objects when the overlay started.
  std::vector<Ref<SceneObject>> AllObjects;
  /// How many of AllObjects still exist and have a renderer in some camera's view.
  int DrawCalls = 0;

  /// Whether the setting or the command line turns the overlay on.
  static bool WantedOn();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGui() override;

  void CalculateFPS();
  void Draw_DrawCalls();

  static void DescribeFields(FieldTable<Tag_StatsWindow>& pTable);
};

}  // namespace vx
