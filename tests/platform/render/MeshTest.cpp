#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Mesh.h"

namespace vx::test {

namespace {

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

/// The triangle's normal scaled by twice its area.
Vec3 AreaNormal(const Mesh& m, std::size_t pTriangle) {
  const auto& v = m.Vertices();
  const auto& i = m.Indices();
  const Vec3 a = v[i[pTriangle * 3]].mPosition, b = v[i[pTriangle * 3 + 1]].mPosition, c = v[i[pTriangle * 3 + 2]].mPosition;
  return Cross(b - a, c - a);
}

}  // namespace

TEST(MeshTest, FrameCoversThePlaneAroundItsHoleFacingTheSameWay) {
  const Mesh aPlane = Mesh::Plane();
  const float aPlaneFacing = AreaNormal(aPlane, 0).y;
  const struct {
    float x0, z0, x1, z1;
  } kHoles[] = {{-0.2f, -0.3f, 0.1f, 0.25f}, {-0.49f, -0.49f, 0.49f, 0.49f}, {0.3f, -0.45f, 0.4f, -0.4f}};
  for (const auto& h : kHoles) {
    const Mesh m = Mesh::Frame(h.x0, h.z0, h.x1, h.z1);
    float aArea = 0;
    for (std::size_t t = 0; t < m.Indices().size() / 3; ++t) {
      const Vec3 n = AreaNormal(m, t);
      // Same winding as the plane, so the same side is culled.
      EXPECT_GT(n.y * aPlaneFacing, 0) << "triangle " << t;
      aArea += std::fabs(n.y) * 0.5f;
      // No triangle reaches into the hole.
      const auto& v = m.Vertices();
      const auto& i = m.Indices();
      const Vec3 c = (v[i[t * 3]].mPosition + v[i[t * 3 + 1]].mPosition + v[i[t * 3 + 2]].mPosition) * (1.0f / 3);
      EXPECT_FALSE(c.x > h.x0 && c.x < h.x1 && c.z > h.z0 && c.z < h.z1) << "triangle " << t << " in the hole";
    }
    EXPECT_NEAR(aArea, 1.0f - (h.x1 - h.x0) * (h.z1 - h.z0), 1e-5f);
    // Textured as the plane: a texel lands where it would on the whole plane.
    for (const Mesh::Vertex& v : m.Vertices()) {
      EXPECT_FLOAT_EQ(v.mUv.x, v.mPosition.x + 0.5f);
      EXPECT_FLOAT_EQ(v.mUv.y, v.mPosition.z + 0.5f);
      EXPECT_FLOAT_EQ(v.mNormal.y, 1.0f);
    }
    EXPECT_FLOAT_EQ(m.Radius(), aPlane.Radius());
  }
}

// Round shapes have a variant with about half the segments and rings, the same size, for when they
// are drawn a few pixels across; shapes that are not round, or already as coarse as it goes, have none.
TEST(MeshTest, RoundShapesHaveACoarserVariantOfTheSameSize) {
  const struct {
    const char* mName;
    const char* mCoarser;  // nullptr: none
  } kCases[] = {
      {"sphere:10:8", "sphere:6:4"},         {"sphere", "sphere:12:8"},
      {"hemisphere:12:8", "hemisphere:6:4"}, {"capsule:10:2", "capsule:6:2"},
      {"capsule", "capsule:10:4"},           {"sphere:6:4", nullptr},
      {"capsule:6:1", nullptr},  // its coarser counts would give it more triangles
      {"box", nullptr},                      {"torus:0.5:0.1:24:8", nullptr},
  };
  for (const auto& c : kCases) {
    const MeshPtr m = Mesh::Get(c.mName);
    ASSERT_TRUE(m) << c.mName;
    Mesh* aCoarse = m->Coarser();
    if (!c.mCoarser) {
      EXPECT_EQ(aCoarse, nullptr) << c.mName;
      continue;
    }
    ASSERT_NE(aCoarse, nullptr) << c.mName;
    EXPECT_EQ(aCoarse->Name(), c.mCoarser) << c.mName;
    EXPECT_LT(aCoarse->IndexCount(), m->IndexCount()) << c.mName;
    EXPECT_FLOAT_EQ(aCoarse->Radius(), m->Radius()) << c.mName;
    EXPECT_EQ(m->Coarser(), aCoarse) << c.mName << ": asked again";
  }
}

TEST(MeshTest, FrameNamesNeedAHoleInsideThePlane) {
  const struct {
    const char* mName;
    bool mKnown;
  } kCases[] = {
      {"frame:-0.2:-0.3:0.1:0.25", true},
      {"frame:0.1:-0.3:-0.2:0.25", false},  // x0 after x1
      {"frame:-0.2:0.3:0.1:0.25", false},   // z0 after z1
      {"frame:-0.6:-0.3:0.1:0.25", false},  // reaches past the edge
      {"frame:-0.2:-0.3:0.1:0.5", false},   // cuts the plane in two
      {"frame:-0.2:-0.3:0.1", false},
      {"frame", false},
      {"frame:a:-0.3:0.1:0.25", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Mesh::IsKnownName(c.mName), c.mKnown) << c.mName;
    EXPECT_EQ(Mesh::Get(c.mName) != nullptr, c.mKnown) << c.mName;
  }
}

}  // namespace vx::test
