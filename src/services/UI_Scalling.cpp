#include "services/UI_Scalling.h"

#include <fmt/format.h>

#include <map>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

VX_REGISTER_COMPONENT(UI_Scalling);

namespace {
constexpr float kNarrowAspect = 0.5f, kTallAspect = 0.55f;
constexpr float kNarrowScale = 0.85f, kTallScale = 0.9f;
}  // namespace

void UI_Scalling::DescribeFields(FieldTable<UI_Scalling>& /*pTable*/) {}

float UI_Scalling::ScaleFor(float pAspect) {
  if (pAspect <= kNarrowAspect) return kNarrowScale;
  if (pAspect < kTallAspect) return kTallScale;
  return 1.0f;
}

// The line is for whoever reads the device's log. A menu or a HUD becomes active on every load
// of its scene, so the same line would come back every match; it is written when it says
// something new.
void UI_Scalling::NoteAspect(float pAspect) const {
  if (!sNoteAspects) return;
  static std::map<std::string, float> sNoted;
  const std::string& aName = GetObject().Name();
  const auto it = sNoted.find(aName);
  if (it != sNoted.end() && it->second == pAspect) return;
  sNoted[aName] = pAspect;
  fmt::print(stderr, "{} : {}\n", pAspect, aName);
}

void UI_Scalling::OnEnable() {
  // Before the camera has become active (objects of one scene wake in file order), the screen's
  // aspect is the camera's: the main camera covers the whole screen.
  const Camera* aCamera = Camera::Main();
  const float aAspect = aCamera ? aCamera->Aspect() : Screen::Aspect();
  NoteAspect(aAspect);
  const float aScale = ScaleFor(aAspect);
  GetObject().GetTransform().SetLocalScale({aScale, aScale, aScale});
}

}  // namespace vx
