#pragma once
// Button: a widget that calls its click listeners when a touch that began on it ends on it. It
// shows its state on its picture (pressed: darker and slightly smaller; not interactable: greyed).
// Listeners come from code (mOnClick.AddListener) and from the scene (mOnClickCalls).
#include <vector>

#include "platform/ui/ClickEvent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiActions.h"

namespace vx {

class Button : public Component, public PointerTarget {
 public:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

  bool IsInteractable() const { return mInteractable; }
  void SetInteractable(bool pOn) { mInteractable = pOn; }
  bool IsPressed() const { return mPressed; }
  /// What a completed press does: calls every click listener.
  void Click() { mOnClick.Invoke(); }
  /// The picture that shows the state (mTargetGraphic, else the graphic on the same object).
  Graphic* TargetGraphic() const;
  /// Interactable itself and not switched off by a widget group above it.
  bool InteractableInHierarchy() const;

  bool AcceptsPointer() const override { return InteractableInHierarchy(); }
  bool OnPointerDown(const PointerEvent& pEvent) override;
  void OnPointerDrag(const PointerEvent& pEvent) override;
  void OnPointerUp(const PointerEvent& pEvent, bool pInside) override;
  void OnPointerCancel() override { mPressed = false; }

  static void DescribeFields(FieldTable<Button>& t) {
    t.Field("mInteractable", &Button::mInteractable)
        .Field("mTargetGraphic", &Button::mTargetGraphic)
        .Field("mNormalColor", &Button::mNormalColor)
        .Field("mPressedColor", &Button::mPressedColor)
        .Field("mDisabledColor", &Button::mDisabledColor)
        .Field("mPressedScale", &Button::mPressedScale)
        .Field("mOnClickCalls", &Button::mOnClickCalls)
        .Field("mClickSound", &Button::mClickSound);
  }

  ClickEvent mOnClick;
  bool mInteractable = true;
  Ref<Graphic> mTargetGraphic;
  Color mNormalColor = Color::White();
  Color mPressedColor{0.78f, 0.78f, 0.8f, 1};
  Color mDisabledColor{0.62f, 0.62f, 0.62f, 0.7f};
  float mPressedScale = 0.94f;
  std::vector<UiActions::Call> mOnClickCalls;  ///< bound in the scene; added as listeners when the button wakes
  std::string mClickSound;                     ///< name of an audio clip played on every click ("" none)

  /// Called with the clip name on every click that has a sound (set by the audio wiring).
  static inline std::function<void(const std::string&)> sPlayClickSound;

 private:
  void ShowState();
  bool mPressed = false;
  bool mInside = false;
  int mFingerId = -1;
};

}  // namespace vx
