#pragma once
// MeshRenderer: draws a mesh at its object's transform with a shared material.
#include "platform/io/FieldTable.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Component.h"

namespace vx {

class Camera;

class MeshRenderer : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  const MeshPtr& GetMesh() const { return mMesh; }
  void SetMesh(MeshPtr pMesh) { mMesh = std::move(pMesh); }
  /// The shared material; changing it changes every renderer that shares it.
  const MaterialPtr& GetMaterial() const { return mMaterial; }
  void SetMaterial(MaterialPtr pMaterial) { mMaterial = std::move(pMaterial); }

  /// Whether the mesh lies at least partly in the view of any running camera (tested on its
  /// bounding sphere; works without a window).
  bool IsVisible() const;
  bool IsVisibleTo(const Camera& pCamera) const;
  /// The bounding sphere in world space.
  void WorldBounds(Vec3& pCentre, float& pRadius) const;

  static void DescribeFields(FieldTable<MeshRenderer>& t) {
    t.Field("mMesh", &MeshRenderer::mMesh).Field("mMaterial", &MeshRenderer::mMaterial).Field("mTint", &MeshRenderer::mTint);
  }

  MeshPtr mMesh;
  MaterialPtr mMaterial;
  Color mTint = Color::White();  ///< multiplies the material's colour for this renderer only
};

}  // namespace vx
