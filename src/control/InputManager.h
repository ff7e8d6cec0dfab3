#pragma once
// InputManager: the player's choice of control scheme (joystick, tap-to-move, on-screen buttons)
// and camera view (side, top-down). It shows the matching controls, cameras and objects, lays the
// power buttons out for the view, and keeps both choices in the settings store. The choice is
// made on the main menu, where the controls stay hidden, and applied when a match starts.
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Button;
class RectTransform;
class Tag_PlayerMovement;

class InputManager : public Component {
 public:
  /// Control scheme ids as persisted; any other id counts as the buttons scheme.
  static constexpr int kJoystickScheme = 0;
  static constexpr int kTapToMoveScheme = 1;
  static constexpr int kButtonsScheme = 2;
  /// Camera view ids as persisted; any id other than the side view counts as top-down.
  static constexpr int kSideView = 0;
  static constexpr int kTopView = 1;

  /// Where the power buttons and the camera panel sit in each view (anchors and pivots of their
  /// rectangles; both are placed at anchored position (0, 0)).
  struct Layout {
    Vec2 mPowerAnchor;
    Vec2 mPowerPivot;
    Vec2 mPanelPivot;
  };
  static constexpr Layout kTopDownLayout{{1, 0}, {1, -0.1f}, {1.7f, 1}};
  static constexpr Layout kSideLayout{{1, 0.5f}, {1, 0.5f}, {1.2f, 1}};

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<InputManager> mInstance;

  // ---- Set in the scene ----
  Ref<SceneObject> mJoystickControl;
  /// The on-screen movement buttons.
  Ref<SceneObject> mButtonControl;
  /// Cycles the control scheme; its picture shows the current scheme.
  Ref<Button> mControllerButton;
  /// The controls layer that holds the movement buttons.
  Ref<SceneObject> mControlsCanvas;
  Ref<SceneObject> mTopDownCamera;
  Ref<SceneObject> mSideViewCamera;
  Ref<Tag_PlayerMovement> mPlayerMovementScript;
  /// The group of power buttons and the panel of the camera and scheme buttons; the layout of a
  /// view is applied only when both are set.
  Ref<RectTransform> mPowerButtons;
  Ref<RectTransform> mCameraInputPanel;
  /// Shown in the top-down view and hidden in the side view, and the opposite.
  std::vector<Ref<SceneObject>> mTopDownActivateObjects;
  std::vector<Ref<SceneObject>> mTopDownDeactivateObjects;
  /// The scheme button's picture per scheme id (0, 1, 2).
  std::vector<TexturePtr> mInputControllerSprites;
  /// Toggles the view; may be absent. Its picture per view id (0, 1).
  Ref<Button> mCameraButton;
  std::vector<TexturePtr> mInputCameraViewSprites;

  /// The top-down view is active (false: the side view); read by touch input and matchmaking.
  bool mTopView = false;

  /// Applies the persisted scheme.
  void SetSelectedControls();
  /// Applies scheme pId: its controls, tap-to-move, the persisted value, the scheme button's
  /// picture and what its next tap selects.
  void SwitchControls(int pId);
  /// Applies view pId without persisting it.
  void SetCamera(int pId);
  /// Toggles between the views by the camera shown now and persists the new one; nothing when
  /// neither camera is shown.
  void SwitchCamera();
  void ActivateTopDownObjects(bool pActivate);
  /// Places the power buttons and the camera panel for view pId.
  void SwitchUI(int pId);

  /// The scheme index persisted for pId (0, 1, or 2 for any other id), and the scheme the scheme
  /// button selects after it.
  static int SchemeIndex(int pId);
  static int NextScheme(int pId);

  void Awake() override;
  void Start() override;

  static void DescribeFields(FieldTable<InputManager>& pTable);

 private:
  void ShowCameras(bool pTop);
  void ShowViewPicture(bool pTop);
};

}  // namespace vx
