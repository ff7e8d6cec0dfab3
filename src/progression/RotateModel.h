#pragma once
// RotateModel: spins the hat model shown in the store's one-item view about its up axis, and turns
// it by dragging when touch or pointer input is bound to it.
#include "platform/input/Touch.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class RotateModel : public Component {
 public:
  static inline Ref<RotateModel> mInstance;

  /// Degrees per second of game time.
  float mRotatingSpeed = 100;
  /// The model to turn; none turns nothing.
  Ref<SceneObject> mRotatingObject;
  bool mDragging = false;
  /// Pointer positions (pixels), the previous and the latest.
  Vec3 mPrevValue;
  Vec3 mCurValue;

  /// A press (pDown) or release of the primary mouse button; while dragging the pointer at
  /// pPointer turns the model.
  void OnMouseClick(bool pDown, bool pUp, Vec3 pPointer);
  /// The same with the first touch: dragging from its first phase until it ends.
  void OnTouch(const Touch& pTouch);
  /// Turns the model by one frame's worth of speed, against the pointer's horizontal movement.
  void CharRotate(Vec3 pPointerVal);

  void Awake() override;
  void Update() override;

  static void DescribeFields(FieldTable<RotateModel>& pTable);
};

}  // namespace vx
