/*
 * Keeps enabled renderers in a live list and answers visibility queries by testing the mesh's
 * world-space bounding sphere against a camera.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LiveList.h"

namespace vx {

VX_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::OnEnable() { LiveList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { LiveList<MeshRenderer>::Remove(this); }

void MeshRenderer::WorldBounds(Vec3& pCentre, float& pRadius) const {
  const Transform& t = GetTransform();
  pCentre = t.Position();
  const Vec3 s = t.LossyScale();
  // The largest absolute axis scale keeps the sphere around an unevenly scaled or mirrored mesh:
  // (1, -3, 2) gives 3, so a mesh radius of 0.5 becomes 1.5.
  const float aScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  pRadius = (mMesh ? mMesh->Radius() : 0.5f) * aScale;
}

bool MeshRenderer::IsVisibleTo(const Camera& pCamera) const {
  if (!IsActiveAndEnabled() || !mMesh || !pCamera.IsActiveAndEnabled()) return false;
  Vec3 c;
  float r;
  WorldBounds(c, r);
  return pCamera.SeesSphere(c, r);
}

bool MeshRenderer::IsVisible() const {
  for (const Camera* c : Camera::AllCameras())
    if (IsVisibleTo(*c)) return true;
  return false;
}

}  // namespace vx
