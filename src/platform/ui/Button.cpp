/*
 * Turns pointer events into clicks and shows the button's state on its target graphic. A press
 * sets mPressed and mInside, drags refresh mInside, and a release clicks only if the press is
 * still held and the button interactable. ShowState works out tint and scale from those flags;
 * Update repeats it, so a change in a widget group above needs no call here.
 */
#include "platform/ui/Button.h"

#include <fmt/core.h>

#include "platform/io/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetGroup.h"

namespace vx {

VX_REGISTER_COMPONENT(Button);

void Button::Awake() {
  for (const UiActions::Call& c : mOnClickCalls) {
    if (!UiActions::CanCall(c))
      fmt::print(stderr, "vexhurl: {}: no bindable method \"{}\" for a button click\n", GetObject().Path(), c.mMethod);
    mOnClick.AddListener([c] { UiActions::Invoke(c); });
  }
  ShowState();
}

Graphic* Button::TargetGraphic() const {
  if (Graphic* g = mTargetGraphic.Get()) return g;
  return GetObject().GetComponent<Graphic>();
}

bool Button::InteractableInHierarchy() const {
  if (!mInteractable || !IsActiveAndEnabled()) return false;
  // Starts at the button's own object; a disabled WidgetGroup blocks nothing.
  for (const SceneObject* o = &GetObject(); o; o = o->Parent())
    for (const auto& c : o->Components())
      if (const auto* g = ComponentCast<const WidgetGroup>(c.get()); g && g->Enabled() && !g->mInteractable) return false;
  return true;
}

void Button::ShowState() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  // InteractableInHierarchy is also false for an inactive button, so the second test keeps the
  // disabled tint for active ones.
  if (!InteractableInHierarchy() && IsActiveAndEnabled()) {
    g->mStateTint = mDisabledColor;
    g->mStateScale = 1;
  } else if (mPressed && mInside) {
    g->mStateTint = mPressedColor;
    g->mStateScale = mPressedScale;
  } else {
    g->mStateTint = mNormalColor;
    g->mStateScale = 1;
  }
}

void Button::Update() {
  // Drops the press for good: becoming interactable again before the release gives no click.
  if (mPressed && !InteractableInHierarchy()) mPressed = false;
  ShowState();
}

void Button::OnDisable() {
  mPressed = false;
  if (Graphic* g = TargetGraphic()) {
    g->mStateTint = mNormalColor;
    g->mStateScale = 1;
  }
}

bool Button::OnPointerDown(const PointerEvent& e) {
  if (!InteractableInHierarchy()) return false;
  mPressed = true;
  mInside = true;
  mFingerId = e.mFingerId;
  ShowState();
  return true;
}

void Button::OnPointerDrag(const PointerEvent& e) {
  if (const RectTransform* rt = GetObject().GetComponent<RectTransform>()) mInside = rt->ContainsScreenPoint(e.mPosition);
  ShowState();
}

void Button::OnPointerUp(const PointerEvent&, bool pInside) {
  // Kept because mPressed must be cleared before ShowState, which restores the picture before
  // listeners run.
  const bool aWasPressed = mPressed;
  mPressed = false;
  ShowState();
  if (aWasPressed && pInside && InteractableInHierarchy()) {
    if (!mClickSound.empty() && sPlayClickSound) sPlayClickSound(mClickSound);
    Click();
  }
}

}  // namespace vx
