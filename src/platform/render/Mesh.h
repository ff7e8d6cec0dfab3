#pragma once
// Mesh: triangles made in code (box, sphere, capsule, cylinder, cone, torus, quad, plane), shared
// by name. Sizes follow one rule: a unit shape fits in a 1x1x1 box around its origin, except the
// capsule and cylinder, which are 2 tall. Triangles wind counter-clockwise seen from outside.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Math.h"

namespace vx {

class Mesh {
 public:
  struct Vertex {
    Vec3 mPosition;
    Vec3 mNormal;
    Vec2 mUv;
  };

  /// A mesh by name, the same object for the same name: "box", "sphere", "capsule", "cylinder",
  /// "cone", "torus" (ring radius 0.5, tube 0.15; "torus:0.5:0.1" sets both), "quad" (1x1 in the
  /// xy plane, facing -z), "plane" (1x1 in the xz plane, facing +y), "disc" (radius 0.5, facing +y),
  /// "hemisphere" (the top half of the sphere), "frame:X0:Z0:X1:Z1" (the plane with the rectangle
  /// from (X0, Z0) to (X1, Z1) cut out, in the plane's own units: ground around a court, drawn
  /// without shading the pixels the court covers anyway). nullptr for an unknown name.
  /// Segment counts may follow for fewer triangles on small parts: "sphere:12:8" (around, down),
  /// "capsule:12:3", "cylinder:12", "torus:0.5:0.1:24:8".
  static std::shared_ptr<Mesh> Get(const std::string& pName);
  static bool IsKnownName(const std::string& pName);

  static Mesh Box();
  static Mesh Sphere(int pSegments = 24, int pRings = 16, bool pHalf = false);
  static Mesh Capsule(int pSegments = 20, int pRings = 8);
  static Mesh Cylinder(int pSegments = 24);
  static Mesh Cone(int pSegments = 24);
  static Mesh Torus(float pRing = 0.5f, float pTube = 0.15f, int pSegments = 32, int pSides = 12);
  static Mesh Quad();
  static Mesh Plane();
  static Mesh Disc(int pSegments = 32);
  /// The plane without the hole [pX0, pX1] x [pZ0, pZ1] (inside -0.5..0.5), textured as the plane.
  static Mesh Frame(float pX0, float pZ0, float pX1, float pZ1);

  const std::string& Name() const { return mName; }
  const std::vector<Vertex>& Vertices() const { return mVertices; }
  const std::vector<uint32_t>& Indices() const { return mIndices; }
  Vec3 BoundsMin() const { return mMin; }
  Vec3 BoundsMax() const { return mMax; }
  /// Radius of the sphere about the local origin that holds every vertex.
  float Radius() const { return mRadius; }
  /// Half the mesh's width along x: for the round shapes, which are round about y, the radius of
  /// their round part (a capsule's is half its Radius).
  float RoundRadius() const { return 0.5f * (mMax.x - mMin.x); }
  /// The same round shape with about half the segments and rings, for when it is drawn only a few
  /// pixels across ("sphere", "hemisphere" and "capsule", with or without their counts), or
  /// nullptr when it has no such variant with fewer triangles.
  Mesh* Coarser();

  /// One of two GL vertex arrays over the mesh's vertices (pSlot 0 or 1), made on first use: the
  /// renderer points each at one of its two instance buffers, once (InstanceBuffer(pSlot) says at
  /// which; 0 until then).
  unsigned VertexArray(int pSlot);
  unsigned& InstanceBuffer(int pSlot) { return mInstanceBuffers[pSlot]; }
  int IndexCount() const { return static_cast<int>(mIndices.size()); }
  static void ReleaseAllGpu();

  Mesh() = default;
  Mesh(Mesh&&) = default;
  Mesh& operator=(Mesh&&) = default;

 private:
  void AddVertex(Vec3 p, Vec3 n, Vec2 uv) { mVertices.push_back({p, n, uv}); }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { mIndices.insert(mIndices.end(), {a, b, c}); }
  void Finish();
  std::string mName;
  std::vector<Vertex> mVertices;
  std::vector<uint32_t> mIndices;
  Vec3 mMin, mMax;
  float mRadius = 0;
  Mesh* mCoarser = nullptr;  // Coarser's, once asked (the shared meshes live as long as the program)
  bool mCoarserKnown = false;
  unsigned mVaos[2] = {0, 0}, mInstanceBuffers[2] = {0, 0}, mVbo = 0, mIbo = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Scene files name a mesh (see Mesh::Get).
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static void Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& c);
};

}  // namespace vx
