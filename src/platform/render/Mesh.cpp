/*
 * Turns short text names into triangle meshes and hands them to GL when first needed. A name is
 * split at its colons, its numbers are checked, and a shape builder fills vertex and index lists
 * and then measures their bounds. The result goes into a registry, so equal names share one
 * object, and the search for a simpler round shape goes through that registry too. Building needs
 * no GL; the upload does, and so needs a current context. Once the uploads are forgotten, the next
 * request makes them again from the lists in memory.
 */
#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace vx {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Owns a reference to each named mesh and nothing here erases one, which is why Coarser can hand
// out a plain pointer.
std::map<std::string, std::shared_ptr<Mesh>>& Named() {
  static std::map<std::string, std::shared_ptr<Mesh>> aNamed;
  return aNamed;
}
// Meshes that have GL buffers, added by VertexArray. The pointers own nothing, and ReleaseAllGpu
// writes through each, so an entry must still point at a live mesh then.
std::vector<Mesh*>& Uploaded() {
  static std::vector<Mesh*> aAll;
  return aAll;
}

// Segment counts of the round shapes named without them: around, then down.
constexpr int kSphereSegments = 24, kSphereRings = 16;
constexpr int kCapsuleSegments = 20, kCapsuleRings = 8;

/// A mesh name's parts: the shape, then its numbers ("sphere:12:8").
std::vector<std::string> NameParts(const std::string& pName) {
  // An empty name gives no parts. "sphere::8" gives an empty middle part, which the number parsing
  // refuses, while a trailing colon adds nothing: "box:" splits to just "box".
  std::vector<std::string> a;
  std::string aPart;
  std::istringstream aIn(pName);
  while (std::getline(aIn, aPart, ':')) a.push_back(aPart);
  return a;
}

// Builds the shape pName describes. pOut is assigned only once all its numbers have passed, so a
// false return leaves it as it was.
bool MakeByName(const std::string& pName, Mesh& pOut) {
  const std::vector<std::string> a = NameParts(pName);
  if (a.empty()) return false;
  const std::string& k = a[0];
  // Optional numbers after the name: sizes for the torus, then segment counts.
  std::vector<float> n;
  for (std::size_t i = 1; i < a.size(); ++i) {
    try {
      std::size_t aUsed = 0;
      n.push_back(std::stof(a[i], &aUsed));
      // std::stof stops at the first character it can't use: "12x" reads 12 with aUsed 2 of 3, and
      // is refused here rather than taken as 12.
      if (aUsed != a[i].size()) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  // Segment count from number i: the default when it wasn't given, -1 when it is out of range.
  // Fractions are cut off, so 12.7 counts as 12 and 256.5 as 256, but 257 is refused.
  auto aCount = [&](std::size_t i, int pDefault, int pMin) {
    if (i >= n.size()) return pDefault;
    // Out of int's range (or not a number) converts to nothing defined: refuse it first.
    if (!(n[i] > -1.0f && n[i] < 257.0f)) return -1;
    const int v = static_cast<int>(n[i]);
    return v < pMin || v > 256 ? -1 : v;
  };
  if (k == "box" && n.empty()) pOut = Mesh::Box();
  else if (k == "quad" && n.empty()) pOut = Mesh::Quad();
  else if (k == "plane" && n.empty()) pOut = Mesh::Plane();
  else if ((k == "sphere" || k == "hemisphere") && n.size() <= 2) {
    const int s = aCount(0, kSphereSegments, 4), r = aCount(1, kSphereRings, 2);
    if (s < 0 || r < 0) return false;
    pOut = Mesh::Sphere(s, r, k == "hemisphere");
  } else if (k == "capsule" && n.size() <= 2) {
    const int s = aCount(0, kCapsuleSegments, 4), r = aCount(1, kCapsuleRings, 1);
    if (s < 0 || r < 0) return false;
    pOut = Mesh::Capsule(s, r);
  } else if ((k == "cylinder" || k == "cone" || k == "disc") && n.size() <= 1) {
    const int s = aCount(0, k == "disc" ? 32 : 24, 3);
    if (s < 0) return false;
    pOut = k == "cylinder" ? Mesh::Cylinder(s) : (k == "cone" ? Mesh::Cone(s) : Mesh::Disc(s));
  } else if (k == "frame" && n.size() == 4) {
    // Strict comparisons leave all four strips around the hole some width, and a NaN fails them
    // too.
    const bool aInside = -0.5f < n[0] && n[0] < n[2] && n[2] < 0.5f && -0.5f < n[1] && n[1] < n[3] && n[3] < 0.5f;
    if (!aInside) return false;
    pOut = Mesh::Frame(n[0], n[1], n[2], n[3]);
  } else if (k == "torus" && (n.empty() || n.size() == 2 || n.size() == 4)) {
    // Sizes come before counts: "torus:0.5:0.1" sets the two radii and keeps 32 segments by 12
    // sides, since aCount finds no numbers 2 and 3.
    float aRing = 0.5f, aTube = 0.15f;
    if (n.size() >= 2) {
      aRing = n[0];
      aTube = n[1];
      // Written as a negated test so that NaN is refused along with zero and negative sizes.
      if (!(aRing > 0 && aTube > 0)) return false;
    }
    const int s = aCount(2, 32, 3), sides = aCount(3, 12, 3);
    if (s < 0 || sides < 0) return false;
    pOut = Mesh::Torus(aRing, aTube, s, sides);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The key is the exact text: "sphere" and "sphere:24:16" have the same geometry but are two
// objects. A name that can't be built returns nullptr and isn't remembered, so it is parsed again
// next time.
std::shared_ptr<Mesh> Mesh::Get(const std::string& pName) {
  auto& aNamed = Named();
  if (auto it = aNamed.find(pName); it != aNamed.end()) return it->second;
  Mesh aMesh;
  if (!MakeByName(pName, aMesh)) return nullptr;
  // Coarser parses this name to learn the shape and its counts; a mesh without one has no coarser
  // form.
  aMesh.mName = pName;
  auto aShared = std::make_shared<Mesh>(std::move(aMesh));
  aNamed.emplace(pName, aShared);
  return aShared;
}

// Halves the counts in the mesh's name and fetches that mesh: "sphere" (24 by 16) gives
// "sphere:12:8", which gives "sphere:6:4", where the chain ends. The answer is worked out once,
// and nullptr is remembered as well.
Mesh* Mesh::Coarser() {
  if (mCoarserKnown) return mCoarser;
  mCoarserKnown = true;
  const std::vector<std::string> a = NameParts(mName);
  if (a.empty() || a.size() > 3) return nullptr;
  const bool aCapsule = a[0] == "capsule";
  if (!aCapsule && a[0] != "sphere" && a[0] != "hemisphere") return nullptr;
  int aSegments = aCapsule ? kCapsuleSegments : kSphereSegments, aRings = aCapsule ? kCapsuleRings : kSphereRings;
  try {
    if (a.size() > 1) aSegments = std::stoi(a[1]);
    if (a.size() > 2) aRings = std::stoi(a[2]);
  } catch (const std::exception&) {
    return nullptr;
  }
  // Six segments around and rounded ends still read as round a few pixels across.
  const int s = std::max(6, aSegments / 2), r = std::max(aCapsule ? 2 : 4, aRings / 2);
  Mesh* aCoarse = Get(a[0] + ":" + std::to_string(s) + ":" + std::to_string(r)).get();
  // The lower limits can ask for as much detail or more: "sphere:6:4" finds itself, and
  // "sphere:4:2" would get 6 by 4. Only a mesh with fewer indices is accepted.
  if (aCoarse && aCoarse->IndexCount() < IndexCount()) mCoarser = aCoarse;
  return mCoarser;
}

// A name not yet in the registry is checked by building the whole shape and dropping it; nothing
// is registered.
bool Mesh::IsKnownName(const std::string& pName) {
  Mesh aProbe;
  return Named().count(pName) > 0 || MakeByName(pName, aProbe);
}

// Must run after the last vertex is added. The radius is measured from the origin, not from the
// middle of the bounds: 0.866 for the unit box. With no vertices the minimum stays above the
// maximum.
void Mesh::Finish() {
  mMin = {1e30f, 1e30f, 1e30f};
  mMax = {-1e30f, -1e30f, -1e30f};
  mRadius = 0;
  for (const Vertex& v : mVertices) {
    mMin = {std::min(mMin.x, v.mPosition.x), std::min(mMin.y, v.mPosition.y), std::min(mMin.z, v.mPosition.z)};
    mMax = {std::max(mMax.x, v.mPosition.x), std::max(mMax.y, v.mPosition.y), std::max(mMax.z, v.mPosition.z)};
    mRadius = std::max(mRadius, v.mPosition.Length());
  }
}

Mesh Mesh::Box() {
  Mesh m;
  // Each face: normal, then two axes u and v with u x v = normal, so corners wind CCW from outside.
  struct Face {
    Vec3 n, u, v;
  };
  // For the first face, (0,0,-1) x (0,1,0) = (1,0,0), its normal. Corners aren't shared between
  // faces, because each face needs its own normal and texture coordinates there: 24 vertices, not
  // 8.
  const Face aFaces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : aFaces) {
    const uint32_t b = static_cast<uint32_t>(m.mVertices.size());
    const Vec3 c = f.n * 0.5f;
    m.AddVertex(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
    m.AddVertex(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
    m.AddVertex(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
    m.AddVertex(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
    m.AddTriangle(b, b + 1, b + 2);
    m.AddTriangle(b, b + 2, b + 3);
  }
  m.Finish();
  return m;
}

Mesh Mesh::Sphere(int pSegments, int pRings, bool pHalf) {
  Mesh m;
  const int aRings = pHalf ? pRings / 2 : pRings;
  for (int r = 0; r <= aRings; ++r) {
    // Divided by the full ring count even for a half sphere: with 16 rings the half stops at ring
    // 8, where the angle is 90 degrees, the equator.
    const float aPhi = kPi * r / pRings;  // from the top
    // The last column repeats the first one's position with u = 1 instead of 0; sharing it would
    // squeeze the whole texture backwards into the last strip. 24 segments thus make 25 vertices a
    // row.
    for (int s = 0; s <= pSegments; ++s) {
      const float aTheta = 2 * kPi * s / pSegments;
      Vec3 n{std::sin(aPhi) * std::cos(aTheta), std::cos(aPhi), -std::sin(aPhi) * std::sin(aTheta)};
      m.AddVertex(n * 0.5f, n, {static_cast<float>(s) / pSegments, 1.0f - static_cast<float>(r) / pRings});
    }
  }
  const uint32_t aRow = static_cast<uint32_t>(pSegments + 1);
  for (int r = 0; r < aRings; ++r)
    for (int s = 0; s < pSegments; ++s) {
      const uint32_t a = r * aRow + s, b = a + aRow;
      m.AddTriangle(a, b, b + 1);
      m.AddTriangle(a, b + 1, a + 1);
    }
  if (pHalf) {
    // Close the cut with a flat disc facing down.
    const uint32_t c = static_cast<uint32_t>(m.mVertices.size());
    // The disc has its own rim vertices, since those of the dome carry outward normals.
    m.AddVertex({0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int s = 0; s <= pSegments; ++s) {
      const float aTheta = 2 * kPi * s / pSegments;
      m.AddVertex({0.5f * std::cos(aTheta), 0, -0.5f * std::sin(aTheta)}, {0, -1, 0},
                  {0.5f + 0.5f * std::cos(aTheta), 0.5f + 0.5f * std::sin(aTheta)});
    }
    // The rim runs counter-clockwise seen from above, so its two points are swapped to make the
    // triangles face down.
    for (int s = 0; s < pSegments; ++s) m.AddTriangle(c, c + 2 + s, c + 1 + s);
  }
  m.Finish();
  return m;
}

Mesh Mesh::Capsule(int pSegments, int pRings) {
  // Radius 0.5, total height 2: two hemispheres joined by a cylinder of height 1.
  Mesh m;
  // Counts bands, not vertex rows. With 8 rings there are 17 bands and 18 rows; rows 8 and 9 both
  // lie at 90 degrees, one around each cap's centre, and the band between them is the straight
  // side.
  const int aRows = pRings * 2 + 1;  // top cap rings, then bottom cap rings
  for (int r = 0; r <= aRows; ++r) {
    float aPhi, aCentre;
    if (r <= pRings) {
      aPhi = 0.5f * kPi * r / pRings;
      aCentre = 0.5f;
    } else {
      // The extra 1 makes the bottom cap start at 90 degrees again: with 8 rings, row 9 gives 90
      // and row 17 gives 180.
      aPhi = 0.5f * kPi + 0.5f * kPi * (r - pRings - 1) / pRings;
      aCentre = -0.5f;
    }
    for (int s = 0; s <= pSegments; ++s) {
      const float aTheta = 2 * kPi * s / pSegments;
      Vec3 n{std::sin(aPhi) * std::cos(aTheta), std::cos(aPhi), -std::sin(aPhi) * std::sin(aTheta)};
      Vec3 p = n * 0.5f + Vec3{0, aCentre, 0};
      // v follows height rather than angle, taking y from -1..1 to 0..1, so the texture isn't
      // stretched along the straight side.
      m.AddVertex(p, n, {static_cast<float>(s) / pSegments, (p.y + 1.0f) * 0.5f});
    }
  }
  const uint32_t aRow = static_cast<uint32_t>(pSegments + 1);
  for (int r = 0; r < aRows; ++r)
    for (int s = 0; s < pSegments; ++s) {
      const uint32_t a = r * aRow + s, b = a + aRow;
      m.AddTriangle(a, b, b + 1);
      m.AddTriangle(a, b + 1, a + 1);
    }
  m.Finish();
  return m;
}

namespace {
// A ring-and-caps solid of revolution: side from (r0 at y0) to (r1 at y1), optional caps.
void Revolve(Mesh& m, std::vector<Mesh::Vertex>& v, std::vector<uint32_t>& idx, int pSegments, float r0, float y0,
             float r1, float y1, bool pCapBottom, bool pCapTop) {
  // How far the side's normals tilt upwards: 0 for the cylinder, about 0.5 for the cone, which
  // narrows by 0.5 over a height of 1. y1 must be above y0: equal heights divide by zero, and
  // swapped ones turn the side inside out.
  const float aSlope = (r0 - r1) / (y1 - y0);
  const uint32_t aBase = static_cast<uint32_t>(v.size());
  for (int ring = 0; ring < 2; ++ring) {
    const float r = ring ? r1 : r0, y = ring ? y1 : y0;
    for (int s = 0; s <= pSegments; ++s) {
      const float aTheta = 2 * kPi * s / pSegments;
      const float c = std::cos(aTheta), sn = -std::sin(aTheta);
      Vec3 n = Vec3{c, aSlope, sn}.Normalized();
      v.push_back({{r * c, y, r * sn}, n, {static_cast<float>(s) / pSegments, static_cast<float>(ring)}});
    }
  }
  const uint32_t aRow = static_cast<uint32_t>(pSegments + 1);
  for (int s = 0; s < pSegments; ++s) {
    // Ring 1 (top) first, as in the sphere: top, bottom, bottom+1 winds CCW from outside.
    const uint32_t aTop = aBase + aRow + s, aBottom = aBase + s;
    idx.insert(idx.end(), {aTop, aBottom, aBottom + 1, aTop, aBottom + 1, aTop + 1});
  }
  auto aCap = [&](float r, float y, float ny) {
    if (r <= 0) return;
    const uint32_t c = static_cast<uint32_t>(v.size());
    v.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= pSegments; ++s) {
      const float aTheta = 2 * kPi * s / pSegments;
      v.push_back({{r * std::cos(aTheta), y, -r * std::sin(aTheta)}, {0, ny, 0},
                   {0.5f + 0.5f * std::cos(aTheta), 0.5f + 0.5f * std::sin(aTheta)}});
    }
    for (int s = 0; s < pSegments; ++s) {
      // The order of the rim points follows ny, so that the winding agrees with the cap's normal.
      if (ny > 0) idx.insert(idx.end(), {c, c + 1 + s, c + 2 + s});
      else idx.insert(idx.end(), {c, c + 2 + s, c + 1 + s});
    }
  };
  if (pCapBottom) aCap(r0, y0, -1);
  if (pCapTop) aCap(r1, y1, 1);
  (void)m;
}
}  // namespace

Mesh Mesh::Cylinder(int pSegments) {
  Mesh m;
  Revolve(m, m.mVertices, m.mIndices, pSegments, 0.5f, -1.0f, 0.5f, 1.0f, true, true);
  m.Finish();
  return m;
}

Mesh Mesh::Cone(int pSegments) {
  Mesh m;
  // The tip is a tiny ring, so each side keeps its own normal right up to the point; it gets no
  // cap.
  Revolve(m, m.mVertices, m.mIndices, pSegments, 0.5f, -0.5f, 0.0001f, 0.5f, true, false);
  m.Finish();
  return m;
}

// pRing reaches from the axis to the middle of the tube, so the outer radius is pRing + pTube:
// 0.65 for the default 0.5 and 0.15.
Mesh Mesh::Torus(float pRing, float pTube, int pSegments, int pSides) {
  // Lies in the xz plane, around the y axis.
  Mesh m;
  for (int i = 0; i <= pSegments; ++i) {
    const float u = 2 * kPi * i / pSegments;
    const Vec3 aCentre{pRing * std::cos(u), 0, -pRing * std::sin(u)};
    const Vec3 aOut{std::cos(u), 0, -std::sin(u)};
    for (int j = 0; j <= pSides; ++j) {
      const float w = 2 * kPi * j / pSides;
      Vec3 n = aOut * std::cos(w) + Vec3{0, std::sin(w), 0};
      m.AddVertex(aCentre + n * pTube, n, {static_cast<float>(i) / pSegments, static_cast<float>(j) / pSides});
    }
  }
  const uint32_t aRow = static_cast<uint32_t>(pSides + 1);
  for (int i = 0; i < pSegments; ++i)
    for (int j = 0; j < pSides; ++j) {
      const uint32_t a = i * aRow + j, b = a + aRow;
      m.AddTriangle(a, b, b + 1);
      m.AddTriangle(a, b + 1, a + 1);
    }
  m.Finish();
  return m;
}

Mesh Mesh::Quad() {
  Mesh m;
  const Vec3 n{0, 0, -1};
  // Seen from -z (a camera looking along +z), +x is on the right: u runs with x, v with y.
  m.AddVertex({0.5f, -0.5f, 0}, n, {1, 0});
  m.AddVertex({-0.5f, -0.5f, 0}, n, {0, 0});
  m.AddVertex({-0.5f, 0.5f, 0}, n, {0, 1});
  m.AddVertex({0.5f, 0.5f, 0}, n, {1, 1});
  m.AddTriangle(0, 1, 2);
  m.AddTriangle(0, 2, 3);
  m.Finish();
  return m;
}

Mesh Mesh::Plane() {
  Mesh m;
  const Vec3 n{0, 1, 0};
  // Seen from above with +z up the screen, u runs with x and v with z.
  m.AddVertex({-0.5f, 0, -0.5f}, n, {0, 0});
  m.AddVertex({0.5f, 0, -0.5f}, n, {1, 0});
  m.AddVertex({0.5f, 0, 0.5f}, n, {1, 1});
  m.AddVertex({-0.5f, 0, 0.5f}, n, {0, 1});
  // The corners go round in x and z, an order that faces down when y is up; swapping the last two
  // of each triangle turns it to face up.
  m.AddTriangle(0, 2, 1);
  m.AddTriangle(0, 3, 2);
  m.Finish();
  return m;
}

Mesh Mesh::Frame(float pX0, float pZ0, float pX1, float pZ1) {
  // Four strips around the hole: the two ends take the full width, the sides fill between them.
  Mesh m;
  const Vec3 n{0, 1, 0};
  auto aRect = [&](float x0, float z0, float x1, float z1) {
    const uint32_t b = static_cast<uint32_t>(m.mVertices.size());
    // As the plane: u runs with x and v with z, from the plane's corner at (-0.5, -0.5).
    const Vec2 aCorners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    for (const Vec2 c : aCorners) m.AddVertex({c.x, 0, c.y}, n, {c.x + 0.5f, c.y + 0.5f});
    m.AddTriangle(b, b + 2, b + 1);
    m.AddTriangle(b, b + 3, b + 2);
  };
  // With a hole from -0.2 to 0.2 both ways, the ends are 1 by 0.3 and the sides 0.3 by 0.4: they
  // meet without overlapping.
  aRect(-0.5f, -0.5f, 0.5f, pZ0);
  aRect(-0.5f, pZ1, 0.5f, 0.5f);
  aRect(-0.5f, pZ0, pX0, pZ1);
  aRect(pX1, pZ0, 0.5f, pZ1);
  m.Finish();
  return m;
}

Mesh Mesh::Disc(int pSegments) {
  Mesh m;
  m.AddVertex({0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= pSegments; ++s) {
    const float a = 2 * kPi * s / pSegments;
    m.AddVertex({0.5f * std::cos(a), 0, -0.5f * std::sin(a)}, {0, 1, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  // The rim's repeated last vertex keeps 2 + s in range for the final triangle, with no wrapping
  // back to 1.
  for (int s = 0; s < pSegments; ++s) m.AddTriangle(0, 1 + s, 2 + s);
  m.Finish();
  return m;
}

// Returns the vertex array of pSlot (0 or 1), made on first use. Both arrays read the same two
// buffers, so a second slot costs no second upload.
unsigned Mesh::VertexArray(int pSlot) {
  unsigned& aVao = mVaos[pSlot];
  if (aVao) return aVao;
  // The array is bound first: binding the index buffer binds it to the array that is bound.
  glGenVertexArrays(1, &aVao);
  glBindVertexArray(aVao);
  const bool aUpload = !mVbo;  // the first array of the two: the buffers they share are made now
  if (aUpload) {
    glGenBuffers(1, &mVbo);
    glGenBuffers(1, &mIbo);
    Uploaded().push_back(this);
  }
  glBindBuffer(GL_ARRAY_BUFFER, mVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIbo);
  if (aUpload) {
    // Copied once: changes to the lists after this don't reach GL until ReleaseAllGpu has cleared
    // the buffer names.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(Vertex)), mVertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mIndices.size() * sizeof(uint32_t)), mIndices.data(),
                 GL_STATIC_DRAW);
  }
  glEnableVertexAttribArray(0);
  // Each pointer call records the GL_ARRAY_BUFFER bound at that moment, so mVbo must be bound
  // before these. Locations 0, 1 and 2 (position, normal, uv) must match the shaders' inputs.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, mPosition)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, mNormal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, mUv)));
  // Unbound so that a later index buffer binding elsewhere can't replace the one this array
  // remembers.
  glBindVertexArray(0);
  return aVao;
}

// Sets the GL names to zero without deleting the objects, which are left to their context. Zero is
// what VertexArray takes as not yet made, so the next call uploads again.
void Mesh::ReleaseAllGpu() {
  for (Mesh* m : Uploaded()) {
    m->mVaos[0] = m->mVaos[1] = m->mInstanceBuffers[0] = m->mInstanceBuffers[1] = 0;
    m->mVbo = m->mIbo = 0;
  }
  Uploaded().clear();
}

// A JSON null clears the mesh. Any other value must be a name, looked up through Get, so fields
// with the same text share one mesh.
void FieldCodec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected a mesh name");
  v = Mesh::Get(j.get<std::string>());
  if (!v) c.Fail("unknown mesh \"" + j.get<std::string>() + "\" (box, sphere, hemisphere, capsule, cylinder, cone, torus, quad, plane, disc, frame)");
}

}  // namespace vx
