/*
 * Draws one centred red line near the bottom of the screen on each GUI pass while the store
 * reports a save problem, and nothing otherwise.
 */
#include "app/SaveNotice.h"

#include "platform/render/Screen.h"
#include "platform/store/SettingsStore.h"

namespace vx::app {

void SaveNotice::OnGui() {
  if (SettingsStore::Instance().SaveProblem().empty()) return;
  const Rect aLine{(static_cast<float>(Screen::Width()) - kWidth) / 2, static_cast<float>(Screen::Height()) - kBottom - kHeight,
                   kWidth, kHeight};
  Gui::SetColor(Color{1.0f, 0.35f, 0.3f, 1.0f});
  Gui::SetFontSize(22);
  Gui::Label(aLine, kText);
  // Colour and font size stay set between calls, so later labels get white and 16 again.
  Gui::SetColor(Color::White());
  Gui::SetFontSize(16);
}

}  // namespace vx::app
