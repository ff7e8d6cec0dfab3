#pragma once
// TouchHandler: reads the touches of each frame. A new touch on the throw surface places the aim
// marker there and asks ball play to throw the human player's ball at it; a new or moving touch on
// the movement floor places the tap-to-move target. Touches that began on the interface (the
// joystick, a button) are the interface's and never reach the court.
#include "core/CourtLayers.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class InputManager;
class Tag_PlayerMovement;

class TouchHandler : public Component {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// How far a touch's ray reaches into the court, world units.
  static constexpr float kRayLength = 30;
  /// Height at which the aim marker lies, world units.
  static constexpr float kMarkerHeight = 0.037f;
  /// Seconds the seat pointer shows when the player touches the screen while out.
  static constexpr float kPointSeconds = 2;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<TouchHandler> mInstance;

  /// Set in the scene; not used by the touch handling.
  int mPlayerIndex = 0;
  Ref<Tag_PlayerMovement> mPlayerMovement;
  /// The aim marker placed where the player taps to throw.
  Ref<SceneObject> mTarget;
  /// The tap-to-move target, taken from mPlayerMovement when created.
  Ref<SceneObject> mPlayerMovementTarget;
  /// The body's height when created; the movement target stays at this height.
  float mPlayerHeight = 0;
  /// The last ray cast's result.
  RaycastHit hit;
  /// Surfaces a throw tap can land on and the movement target can be placed on; mTestLayer is
  /// not used.
  int mTouchLayer = CourtLayers::Mask(CourtLayers::kThrowSurface);
  int mTestLayer = CourtLayers::Mask(CourtLayers::kTrajectorySensor);
  int mMovementLayer = CourtLayers::Mask(CourtLayers::kMovementSurface);
  /// Not used by the frame loop.
  bool mMovement = false;
  /// Mirror of the tap-to-move mode.
  bool mTapnMoveSet = false;
  /// Taken at start.
  Ref<InputManager> mInputManager;
  /// The human player is out; set and cleared by the coordinator.
  bool mPlayerOut = false;

  /// Every touch of this frame in order: a new one throws (TargetPosition), a new or moving one
  /// places the movement target (MovementPosition).
  void OnTouch();
  /// A throw tap at pScreen (pixels from the lower left).
  void TargetPosition(Vec2 pScreen);
  /// Places the movement target under pScreen.
  void MovementPosition(Vec2 pScreen);

  void Awake() override;
  void Start() override;
  void Update() override { OnTouch(); }

  static void DescribeFields(FieldTable<TouchHandler>& pTable);

 private:
  /// Casts a ray from the main camera through pScreen against pMask into `hit`.
  bool CastFromScreen(Vec2 pScreen, int pMask);
  Vec3 PlayerPosition() const;
};

}  // namespace vx
