/*
 * Turns a model steadily about its y axis and lets pointer or touch input add to that turn. Update
 * applies the steady spin, while OnMouseClick and OnTouch track the drag state and pass positions
 * to CharRotate.
 */
#include "progression/RotateModel.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace vx {

VX_REGISTER_COMPONENT(RotateModel);

void RotateModel::DescribeFields(FieldTable<RotateModel>& pTable) {
  pTable.Field("mRotatingSpeed", &RotateModel::mRotatingSpeed).Field("mRotatingObject", &RotateModel::mRotatingObject);
}

void RotateModel::Awake() {
  if (!mInstance) mInstance = this;
}

void RotateModel::Update() {
  if (SceneObject* aModel = mRotatingObject.Get())
    aModel->GetTransform().Rotate({0, -(Time::DeltaTime() * mRotatingSpeed), 0});
}

void RotateModel::OnMouseClick(bool pDown, bool pUp, Vec3 pPointer) {
  if (pDown) {
    mDragging = true;
    // Starting from the press position means the first CharRotate call sees no movement, so the
    // model does not jump.
    mPrevValue = pPointer;
  }
  if (pUp) mDragging = false;
  if (mDragging) CharRotate(pPointer);
}

void RotateModel::OnTouch(const Touch& pTouch) {
  const Vec3 aPointer{pTouch.mPosition.x, pTouch.mPosition.y, 0};
  if (pTouch.mPhase == TouchPhase::Began) {
    mDragging = true;
    mPrevValue = aPointer;
  }
  if (pTouch.mPhase == TouchPhase::Ended || pTouch.mPhase == TouchPhase::Canceled) mDragging = false;
  if (mDragging) CharRotate(aPointer);
}

void RotateModel::CharRotate(Vec3 pPointerVal) {
  mCurValue = pPointerVal;
  SceneObject* aModel = mRotatingObject.Get();
  if (aModel && aModel->ActiveInHierarchy()) {
    // Only the direction of the horizontal movement counts, not its distance. At speed 100 and a
    // 0.02 second frame the step is 2 degrees, added to the spin from Update.
    const float aStep = Time::DeltaTime() * mRotatingSpeed;
    if (mCurValue.x > mPrevValue.x) aModel->GetTransform().Rotate({0, -aStep, 0});
    else if (mCurValue.x < mPrevValue.x) aModel->GetTransform().Rotate({0, aStep, 0});
  }
  mPrevValue = mCurValue;
}

}  // namespace vx
