#include "platform/render/Camera.h"

#include <array>
#include <cmath>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"
#include "platform/render/Screen.h"

namespace vx {

VX_REGISTER_COMPONENT(Camera);

Camera* Camera::Main() {
  for (Camera* c : LiveList<Camera>::All())
    if (c->GetObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() { return LiveList<Camera>::All(); }

void Camera::OnEnable() { LiveList<Camera>::Add(this); }
void Camera::OnDisable() { LiveList<Camera>::Remove(this); }

Rect Camera::PixelRect() const {
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  return {mViewport.x * w, mViewport.y * h, mViewportSize.x * w, mViewportSize.y * h};
}

float Camera::Aspect() const {
  const Rect r = PixelRect();
  return r.h > 0 ? r.w / r.h : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The inverse of the camera's pose, then z flipped: the camera looks along its +z, GL along -z.
  Mat4 aWorld = Mat4::TRS(t.Position(), t.Rotation(), Vec3::One());
  Mat4 aInverse = aWorld.Inverse();
  for (int c = 0; c < 4; ++c) aInverse.At(2, c) = -aInverse.At(2, c);
  return aInverse;
}

Mat4 Camera::ProjectionMatrix() const {
  if (mOrthographic) {
    const float aHalfH = mOrthographicSize, aHalfW = aHalfH * Aspect();
    return Mat4::Ortho(-aHalfW, aHalfW, -aHalfH, aHalfH, mNear, mFar);
  }
  return Mat4::Perspective(ViewFieldOfView(), Aspect(), mNear, mFar);
}

float Camera::ViewFieldOfView() const {
  const float aAspect = Aspect();
  if (aAspect >= 1.0f || aAspect <= 0) return mFieldOfView;
  // A portrait view keeps the width a square one would show: the scene framed for landscape
  // stays in view across a phone held upright, with more above and below.
  const float aHalf = mFieldOfView * 0.5f * kDegToRad;
  return 2.0f * std::atan(std::tan(aHalf) / aAspect) * kRadToDeg;
}

Ray Camera::ScreenPointToRay(Vec2 pScreen) const {
  const Rect r = PixelRect();
  const float nx = (pScreen.x - r.x) / r.w * 2.0f - 1.0f, ny = (pScreen.y - r.y) / r.h * 2.0f - 1.0f;
  const Mat4 aInverse = ViewProjection().Inverse();
  float aNear[4], aFar[4];
  aInverse.Project({nx, ny, -1}, aNear);
  aInverse.Project({nx, ny, 1}, aFar);
  const Vec3 a{aNear[0], aNear[1], aNear[2]}, b{aFar[0], aFar[1], aFar[2]};
  return {a, (b - a).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 pWorld) const {
  const Rect r = PixelRect();
  float p[4];
  ViewProjection().Project(pWorld, p);
  const float aDepth = Vec3::Dot(pWorld - GetTransform().Position(), GetTransform().Forward());
  if (p[3] < 0) {  // behind a perspective camera: mirror so the point lies off the far side
    p[0] = -p[0];
    p[1] = -p[1];
  }
  return {r.x + (p[0] * 0.5f + 0.5f) * r.w, r.y + (p[1] * 0.5f + 0.5f) * r.h, aDepth};
}

bool Camera::SeesSphere(Vec3 pCentre, float pRadius) const {
  // Test the sphere against the six planes of the view volume, taken from the combined matrix.
  const Mat4 m = ViewProjection();
  auto aRow = [&](int i) { return std::array<float, 4>{m.At(i, 0), m.At(i, 1), m.At(i, 2), m.At(i, 3)}; };
  const auto r0 = aRow(0), r1 = aRow(1), r2 = aRow(2), r3 = aRow(3);
  for (int aPlane = 0; aPlane < 6; ++aPlane) {
    std::array<float, 4> p;
    const auto& aAxis = aPlane < 2 ? r0 : (aPlane < 4 ? r1 : r2);
    const float s = (aPlane % 2) ? -1.0f : 1.0f;
    for (int k = 0; k < 4; ++k) p[k] = r3[k] + s * aAxis[k];
    const float aLen = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (aLen <= 0) continue;
    const float d = (p[0] * pCentre.x + p[1] * pCentre.y + p[2] * pCentre.z + p[3]) / aLen;
    if (d < -pRadius) return false;
  }
  return true;
}

}  // namespace vx
