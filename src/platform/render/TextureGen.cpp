/*
 * Turns a texture recipe, a string of parts separated by colons, into RGBA pixels on the CPU. Make
 * splits the recipe, picks a generator by the first part and reads colours and counts from the
 * rest, using defaults for parts left out. Icons are signed distance functions in one table:
 * IconNames lists its names and MakeIcon samples one function per pixel. Randomness comes from a
 * hash of coordinates alone, so a recipe gives the same picture each time; a named texture relies
 * on this when it drops its pixels after upload and makes them again. All that is kept between
 * calls is tables built once, on first use.
 */
#include "platform/render/TextureGen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <span>
#include <sstream>

namespace vx {

namespace {

// Empty parts in the middle are kept ("a::b" gives three parts), but a separator at the end adds
// none: "icon:" gives just "icon". An empty text gives an empty list, so callers check for that
// before reading the first part.
std::vector<std::string> Split(const std::string& pText, char pSep) {
  std::vector<std::string> aOut;
  std::string aPart;
  std::istringstream aIn(pText);
  while (std::getline(aIn, aPart, pSep)) aOut.push_back(aPart);
  return aOut;
}

// Working colour in floats; it may leave 0..1 until Put clamps it.
struct Rgba {
  float r, g, b, a;
};

// Clamps, then rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. Row 0 is the top of the
// picture. The position is not checked, so Allocate must have run with a size that holds x and y.
void Put(TextureGen::Image& pImage, int x, int y, Rgba c) {
  uint8_t* p = &pImage.mPixels[(static_cast<std::size_t>(y) * pImage.mWidth + x) * 4];
  p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
  p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
  p[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Blends straight (not premultiplied) colours without clamping t. With t at 0 it only converts a
// Color to Rgba, which is how the flat patterns below use it.
Rgba Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Sets every pixel to transparent black and drops what the image held before. The cast comes first
// so that the product is worked out in size_t rather than int.
void Allocate(TextureGen::Image& pImage, int w, int h) {
  pImage.mWidth = w;
  pImage.mHeight = h;
  pImage.mPixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
}

// A small integer hash for repeatable grain.
float Hash(int x, int y) {
  // Unsigned arithmetic wraps round by definition; the same products in signed ints could
  // overflow, which is undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 16 bits and divides by their largest value, so both 0 and 1 can come out. Code that
  // scales the result to an index must allow for the 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Value noise: hashes the four whole-number corners round the point and blends them. The result
// stays within 0..1 because the weights do.
float SmoothNoise(float x, float y) {
  // Rounds down rather than towards zero, so -0.3 falls in cell -1 with fraction 0.7 and the
  // fraction is never negative.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  // The eased weights have no slope at either end (0.25 gives about 0.16, 0.5 gives 0.5), so
  // neighbouring cells meet without a crease.
  const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// ---- signed distances for icons, in icon units (-1..1, y up) ----
float Len(Vec2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }
float Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Negative inside, zero on the outline, positive outside. The shapes below follow the same rule,
// and Union, Cut and MakeIcon depend on it.
float SdCircle(Vec2 p, Vec2 c, float r) { return Len(p - c) - r; }
// The half size includes the rounded corners, so r should not exceed the smaller half side. With
// half 0.9 and r 0.3, the point (0.9, 0) gives q (0.3, -0.6) and 0.3 + 0 - 0.3 = 0, on the
// outline, while the corner (0.9, 0.9) gives about 0.12, outside.
float SdRoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
  return Len({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A line with round ends, r being half its thickness. The ends must differ, as their squared
// distance is a divisor.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  // The clamp holds the nearest point between the two ends; without it the line would run on for
  // ever.
  float h = std::clamp(Dot2(pa, ba) / Dot2(ba, ba), 0.0f, 1.0f);
  return Len(pa - ba * h) - r;
}
// Takes the distance to the nearest edge and finds the sign by counting crossings. Corners may run
// either way round, and the shapes below use both, but there must be at least one corner and no
// two neighbours may coincide, since each edge's squared length is a divisor.
float SdPolygon(Vec2 p, std::span<const Vec2> v) {
  float d = Dot2(p - v[0], p - v[0]);
  float s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * std::clamp(Dot2(w, e) / Dot2(e, e), 0.0f, 1.0f);
    // Squared distances are compared so that one square root at the end is enough.
    d = std::min(d, Dot2(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Flips the sign for each edge that spans the point's height and lies to one side of it; an
    // odd number of flips means inside. One bound is inclusive and the other is not, so a corner
    // exactly at that height is not counted twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// Corners written in place: no list is allocated for each of the icon's pixels.
float SdPolygon(Vec2 p, std::initializer_list<Vec2> v) { return SdPolygon(p, std::span<const Vec2>(v.begin(), v.size())); }
float Union(float a, float b) { return std::min(a, b); }
// Inside a and outside b: with a = -0.3 and b = -0.1 the point is in both, and max(-0.3, 0.1) =
// 0.1 puts it outside. After a cut the value may no longer be the exact distance, but its sign
// holds, and MakeIcon needs the size only close to the outline.
float Cut(float a, float b) { return std::max(a, -b); }
// Turns anticlockwise with y up: (0, 1) turned by 90 degrees becomes (-1, 0).
Vec2 Rot(Vec2 p, float pDegrees) {
  const float c = std::cos(pDegrees * kDegToRad), s = std::sin(pDegrees * kDegToRad);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
// Turns the point back instead of the shape forward, so 0 points up, 90 left, 180 down and 270
// right. Taking 0.08 off the distance grows the triangle and rounds its corners, so the tip
// reaches 0.8.
float SdTriangle(Vec2 p, float pRotation) {
  return SdPolygon(Rot(p, -pRotation), {{0, 0.72f}, {-0.72f, -0.45f}, {0.72f, -0.45f}}) - 0.08f;
}

using IconFn = std::function<float(Vec2)>;

// The names are what recipes and scene files use, so renaming an entry makes files that use the
// old name fail. A name must not hold a colon, since Make splits the recipe there. Each function
// is called once per pixel and should give values close to a true distance near its outline,
// because the smooth edge is worked out from them.
const std::vector<std::pair<std::string, IconFn>>& Icons() {
  static const std::vector<std::pair<std::string, IconFn>> aIcons = {
      {"circle", [](Vec2 p) { return SdCircle(p, {}, 0.85f); }},
      {"ring", [](Vec2 p) { return std::fabs(Len(p) - 0.72f) - 0.14f; }},
      {"rounded", [](Vec2 p) { return SdRoundBox(p, {}, {0.9f, 0.9f}, 0.3f); }},
      {"star",
       [](Vec2 p) {
         // Kept static so that the sines and cosines are worked out once and not for each pixel.
         static const std::vector<Vec2> kCorners = [] {
           std::vector<Vec2> v;
           for (int i = 0; i < 10; ++i) {
             // Ten corners 36 degrees apart from the top, taking the outer and inner radius in
             // turn.
             const float a = (90.0f + i * 36.0f) * kDegToRad, r = (i % 2) ? 0.4f : 0.92f;
             // The shift down evens out the star's reach: its top corner lands at 0.88 and its
             // lowest ones at about -0.78.
             v.push_back({std::cos(a) * r, std::sin(a) * r - 0.04f});
           }
           return v;
         }();
         return SdPolygon(p, kCorners) - 0.03f;
       }},
      {"bolt",
       [](Vec2 p) {
         return SdPolygon(p, {{0.18f, 0.95f}, {-0.55f, -0.08f}, {-0.06f, -0.08f}, {-0.22f, -0.95f},
                              {0.58f, 0.14f}, {0.06f, 0.14f}}) - 0.02f;
       }},
      {"shield",
       [](Vec2 p) {
         return SdPolygon(p, {{-0.72f, 0.72f}, {0, 0.92f}, {0.72f, 0.72f}, {0.68f, 0.05f}, {0.45f, -0.48f},
                              {0, -0.92f}, {-0.45f, -0.48f}, {-0.68f, 0.05f}}) - 0.03f;
       }},
      {"heart",
       [](Vec2 p) {
         float d = Union(SdCircle(p, {-0.38f, 0.3f}, 0.42f), SdCircle(p, {0.38f, 0.3f}, 0.42f));
         return Union(d, SdPolygon(p, {{-0.78f, 0.18f}, {0.78f, 0.18f}, {0, -0.85f}}));
       }},
      {"lock",
       [](Vec2 p) {
         float aBody = SdRoundBox(p, {0, -0.32f}, {0.66f, 0.52f}, 0.14f);
         // The absolute value of a distance, less a width, turns a filled shape into a band along
         // its outline, here 0.2 thick. Other icons make their rings and outlines the same way.
         float aShackle = std::fabs(SdRoundBox(p, {0, 0.28f}, {0.36f, 0.5f}, 0.36f)) - 0.1f;
         // Taking the larger value intersects two shapes; this one keeps only what lies above y =
         // -0.1. The half-cut domes of the hats work the same way.
         aShackle = std::max(aShackle, -(p.y + 0.1f));
         float d = Union(aBody, aShackle);
         d = Cut(d, SdCircle(p, {0, -0.24f}, 0.13f));
         return Cut(d, SdSegment(p, {0, -0.3f}, {0, -0.55f}, 0.06f));
       }},
      {"coin",
       [](Vec2 p) {
         float d = SdCircle(p, {}, 0.88f);
         d = Cut(d, std::fabs(Len(p) - 0.66f) - 0.05f);
         return Cut(d, SdRoundBox(p, {}, {0.1f, 0.36f}, 0.05f));
       }},
      {"trophy",
       [](Vec2 p) {
         float aCup = SdPolygon(p, {{-0.6f, 0.85f}, {0.6f, 0.85f}, {0.48f, 0.2f}, {0.14f, -0.12f}, {0.14f, -0.45f},
                                    {0.42f, -0.6f}, {0.42f, -0.85f}, {-0.42f, -0.85f}, {-0.42f, -0.6f},
                                    {-0.14f, -0.45f}, {-0.14f, -0.12f}, {-0.48f, 0.2f}});
         float aHandles = Union(std::fabs(SdCircle(p, {-0.62f, 0.5f}, 0.24f)) - 0.07f,
                                std::fabs(SdCircle(p, {0.62f, 0.5f}, 0.24f)) - 0.07f);
         // Keeps only the parts of the rings more than 0.45 from the centre line: at x = 0.3 the
         // second value is 0.15, which is outside.
         return Union(aCup, std::max(aHandles, 0.45f - std::fabs(p.x)));
       }},
      {"arrow_up", [](Vec2 p) { return SdTriangle(p, 0); }},
      {"arrow_left", [](Vec2 p) { return SdTriangle(p, 90); }},
      {"arrow_down", [](Vec2 p) { return SdTriangle(p, 180); }},
      {"arrow_right", [](Vec2 p) { return SdTriangle(p, 270); }},
      {"play", [](Vec2 p) { return SdTriangle(p + Vec2{0.1f, 0}, 270); }},
      {"pause",
       [](Vec2 p) {
         return Union(SdRoundBox(p, {-0.32f, 0}, {0.2f, 0.75f}, 0.08f), SdRoundBox(p, {0.32f, 0}, {0.2f, 0.75f}, 0.08f));
       }},
      {"check",
       [](Vec2 p) {
         return Union(SdSegment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.15f),
                      SdSegment(p, {-0.18f, -0.45f}, {0.66f, 0.55f}, 0.15f));
       }},
      {"cross",
       [](Vec2 p) {
         return Union(SdSegment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.15f), SdSegment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.15f));
       }},
      {"plus",
       [](Vec2 p) {
         return Union(SdSegment(p, {-0.7f, 0}, {0.7f, 0}, 0.16f), SdSegment(p, {0, -0.7f}, {0, 0.7f}, 0.16f));
       }},
      {"camera",
       [](Vec2 p) {
         float aBody = Union(SdRoundBox(p, {0, -0.12f}, {0.9f, 0.58f}, 0.16f), SdRoundBox(p, {-0.22f, 0.5f}, {0.3f, 0.18f}, 0.06f));
         // The hole is cut before the smaller disc is added, which leaves a clear ring from 0.22
         // to 0.36. The other way round, the cut would remove the disc too.
         float d = Cut(aBody, SdCircle(p, {0, -0.12f}, 0.36f));
         return Union(d, SdCircle(p, {0, -0.12f}, 0.22f));
       }},
      {"eye",
       [](Vec2 p) {
         // The overlap of two circles, one centred below and one above, gives a pointed oval about
         // 0.85 to each side and 0.43 up and down.
         float aAlmond = std::max(SdCircle(p, {0, -0.62f}, 1.05f), SdCircle(p, {0, 0.62f}, 1.05f));
         float d = Cut(aAlmond, SdCircle(p, {}, 0.34f));
         return Union(d, SdCircle(p, {}, 0.18f));
       }},
      {"hand",
       [](Vec2 p) {
         float d = SdSegment(p, {-0.1f, -0.05f}, {-0.1f, 0.78f}, 0.14f);
         d = Union(d, SdSegment(p, {0.18f, -0.1f}, {0.18f, 0.3f}, 0.13f));
         d = Union(d, SdSegment(p, {0.44f, -0.15f}, {0.44f, 0.22f}, 0.12f));
         d = Union(d, SdSegment(p, {-0.38f, -0.3f}, {-0.55f, 0.05f}, 0.12f));
         return Union(d, SdRoundBox(p, {0.12f, -0.45f}, {0.45f, 0.42f}, 0.22f));
       }},
      {"joystick",
       [](Vec2 p) { return Union(std::fabs(Len(p) - 0.78f) - 0.08f, SdCircle(p, {0.12f, 0.12f}, 0.38f)); }},
      {"dpad",
       [](Vec2 p) {
         return Union(SdRoundBox(p, {}, {0.85f, 0.28f}, 0.1f), SdRoundBox(p, {}, {0.28f, 0.85f}, 0.1f));
       }},
      {"tap",
       [](Vec2 p) {
         // A finger touching down, with two ripples above its tip.
         float d = Union(SdSegment(p, {0, -0.2f}, {0, 0.18f}, 0.15f), SdRoundBox(p, {0.1f, -0.62f}, {0.36f, 0.34f}, 0.2f));
         d = Union(d, SdSegment(p, {0.3f, -0.34f}, {0.3f, -0.18f}, 0.12f));
         const Vec2 aTip{0, 0.18f};
         // Negative, so inside, only above y = 0.36; it trims both ripple rings to the arcs over
         // the fingertip.
         const float aAbove = -(p.y - 0.36f);
         d = Union(d, std::max(std::fabs(Len(p - aTip) - 0.4f) - 0.06f, aAbove));
         return Union(d, std::max(std::fabs(Len(p - aTip) - 0.68f) - 0.06f, aAbove));
       }},
      {"view_side",
       [](Vec2 p) {
         // A court seen from its side: a trapezoid narrowing away, with the net across it.
         const std::vector<Vec2> aCourt = {{-0.92f, -0.62f}, {0.92f, -0.62f}, {0.56f, 0.36f}, {-0.56f, 0.36f}};
         float d = std::fabs(SdPolygon(p, aCourt)) - 0.07f;
         d = Union(d, SdSegment(p, {-0.76f, -0.16f}, {0.76f, -0.16f}, 0.05f));
         return Union(d, SdSegment(p, {-0.66f, -0.16f}, {-0.66f, 0.12f}, 0.05f));
       }},
      {"view_top",
       [](Vec2 p) {
         // A court seen from above: its outline, the centre line and the centre circle.
         float d = std::fabs(SdRoundBox(p, {}, {0.62f, 0.88f}, 0.08f)) - 0.07f;
         d = Union(d, SdSegment(p, {-0.62f, 0}, {0.62f, 0}, 0.05f));
         return Union(d, std::fabs(Len(p) - 0.24f) - 0.05f);
       }},
      {"ball",
       [](Vec2 p) {
         float d = SdCircle(p, {}, 0.86f);
         // Bands along two circles centred outside the ball; they cross its middle at x = 0.27 and
         // -0.27 (1.25 less 0.98).
         float aSeams = Union(std::fabs(SdCircle(p, {1.25f, 0}, 0.98f)) - 0.05f, std::fabs(SdCircle(p, {-1.25f, 0}, 0.98f)) - 0.05f);
         return Cut(d, Union(aSeams, std::fabs(p.y) - 0.05f));
       }},
      {"crown",
       [](Vec2 p) {
         return SdPolygon(p, {{-0.82f, -0.55f}, {-0.82f, 0.5f}, {-0.4f, 0.08f}, {0, 0.68f}, {0.4f, 0.08f},
                              {0.82f, 0.5f}, {0.82f, -0.55f}}) - 0.04f;
       }},
      // Hats, as the store lists them.
      {"hat_cap",
       [](Vec2 p) {
         float aDome = std::max(SdCircle(p, {-0.1f, -0.2f}, 0.62f), -(p.y + 0.2f));
         return Union(aDome, SdRoundBox(p, {0.3f, -0.26f}, {0.62f, 0.08f}, 0.06f));
       }},
      {"hat_cone",
       [](Vec2 p) {
         float d = SdPolygon(p, {{-0.55f, -0.6f}, {0.55f, -0.6f}, {0, 0.55f}}) - 0.04f;
         d = Union(d, SdCircle(p, {0, 0.68f}, 0.17f));
         return Cut(d, SdRoundBox(p, {0, -0.22f}, {0.6f, 0.05f}, 0.02f));
       }},
      {"hat_top",
       [](Vec2 p) {
         float d = Union(SdRoundBox(p, {0, 0.12f}, {0.45f, 0.62f}, 0.06f), SdRoundBox(p, {0, -0.56f}, {0.85f, 0.09f}, 0.08f));
         return Cut(d, SdRoundBox(p, {0, -0.28f}, {0.5f, 0.07f}, 0.02f));
       }},
      {"hat_beanie",
       [](Vec2 p) {
         float aDome = std::max(SdCircle(p, {0, -0.25f}, 0.7f), -(p.y + 0.25f));
         float d = Union(aDome, SdRoundBox(p, {0, -0.42f}, {0.76f, 0.2f}, 0.1f));
         return Union(Cut(d, SdRoundBox(p, {0, -0.18f}, {0.8f, 0.04f}, 0.02f)), SdCircle(p, {0, 0.56f}, 0.2f));
       }},
      {"hat_cowboy",
       [](Vec2 p) {
         float aCrown = Cut(SdRoundBox(p, {0, 0.0f}, {0.42f, 0.4f}, 0.2f), SdCircle(p, {0, 0.52f}, 0.14f));
         float aBrim = Union(SdRoundBox(p, {0, -0.42f}, {0.62f, 0.08f}, 0.06f),
                             Union(SdSegment(p, {0.58f, -0.42f}, {0.86f, -0.16f}, 0.08f),
                                   SdSegment(p, {-0.58f, -0.42f}, {-0.86f, -0.16f}, 0.08f)));
         return Union(aCrown, aBrim);
       }},
      {"hat_viking",
       [](Vec2 p) {
         float aHelm = Union(std::max(SdCircle(p, {0, -0.3f}, 0.55f), -(p.y + 0.3f)), SdRoundBox(p, {0, -0.38f}, {0.6f, 0.09f}, 0.05f));
         float aHorns = Union(SdSegment(p, {-0.45f, -0.1f}, {-0.72f, 0.55f}, 0.1f), SdSegment(p, {0.45f, -0.1f}, {0.72f, 0.55f}, 0.1f));
         return Union(aHelm, aHorns);
       }},
      {"hat_propeller",
       [](Vec2 p) {
         float aDome = std::max(SdCircle(p, {0, -0.45f}, 0.6f), -(p.y + 0.45f));
         float aStick = SdSegment(p, {0, 0.1f}, {0, 0.45f}, 0.06f);
         float aBlades = Union(SdSegment(p, {-0.7f, 0.5f}, {-0.08f, 0.47f}, 0.09f), SdSegment(p, {0.08f, 0.47f}, {0.7f, 0.44f}, 0.09f));
         return Union(Union(aDome, aStick), aBlades);
       }},
      {"hat_halo",
       [](Vec2 p) {
         // Stretching y before measuring makes a round ring come out as a flat one, 2.6 times as
         // wide as it is high.
         const Vec2 q{p.x, (p.y - 0.1f) * 2.6f};
         // Distances in the stretched space grow too fast along y, so the result is scaled down. A
         // positive factor cannot move the outline; it only changes how soft the edge is.
         return (std::fabs(Len(q) - 0.66f) - 0.16f) / 2.6f * 2.0f;
       }},
      {"gear",
       [](Vec2 p) {
         const float a = std::atan2(p.y, p.x);
         // The cosine peaks eight times a turn, giving eight teeth. Scaling and clamping flatten
         // the peaks and steepen the flanks, so the radius runs between 0.54 and 0.82.
         const float aTeeth = std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f);
         return Cut(Len(p) - (0.68f + 0.14f * aTeeth), SdCircle(p, {}, 0.28f));
       }},
      {"fire",
       [](Vec2 p) {
         float aOuter = Union(SdCircle(p, {0, -0.3f}, 0.58f),
                              SdPolygon(p, {{-0.56f, -0.18f}, {0.56f, -0.18f}, {0.08f, 0.95f}, {-0.1f, 0.4f}}));
         float aInner = Union(SdCircle(p, {0, -0.42f}, 0.28f), SdPolygon(p, {{-0.27f, -0.36f}, {0.27f, -0.36f}, {0.02f, 0.22f}}));
         return Cut(aOuter, aInner);
       }},
      {"bloat",
       [](Vec2 p) {
         float d = SdCircle(p, {}, 0.5f);
         for (int i = 0; i < 8; ++i) {
           const float a = i * 45.0f * kDegToRad;
           Vec2 aDir{std::cos(a), std::sin(a)};
           // The rays start at 0.66 with round ends of 0.07, so they stay clear of the disc of
           // radius 0.5.
           d = Union(d, SdSegment(p, aDir * 0.66f, aDir * 0.9f, 0.07f));
         }
         return d;
       }},
      {"swing",
       [](Vec2 p) {
         float aArc = std::max(std::fabs(Len(p) - 0.55f) - 0.12f, -p.y - 0.05f);
         return Union(aArc, SdPolygon(p, {{0.28f, 0.05f}, {0.82f, 0.05f}, {0.55f, -0.45f}}) - 0.03f);
       }},
      {"speed",
       [](Vec2 p) {
         float d = Union(SdSegment(p, {-0.55f, 0.6f}, {0.05f, 0}, 0.12f), SdSegment(p, {0.05f, 0}, {-0.55f, -0.6f}, 0.12f));
         return Union(d, Union(SdSegment(p, {0.0f, 0.6f}, {0.6f, 0}, 0.12f), SdSegment(p, {0.6f, 0}, {0.0f, -0.6f}, 0.12f)));
       }},
      {"person",
       [](Vec2 p) {
         // The box reaches down to -1.17 and is cut at -0.85, which leaves round shoulders and a
         // flat base.
         float aBody = std::max(SdRoundBox(p, {0, -0.62f}, {0.62f, 0.55f}, 0.45f), -(p.y + 0.85f));
         return Union(SdCircle(p, {0, 0.38f}, 0.34f), aBody);
       }},
      {"home",
       [](Vec2 p) {
         float d = SdPolygon(p, {{0, 0.85f}, {0.85f, 0.05f}, {0.6f, 0.05f}, {0.6f, -0.8f}, {-0.6f, -0.8f}, {-0.6f, 0.05f}, {-0.85f, 0.05f}});
         return Cut(d, SdRoundBox(p, {0, -0.5f}, {0.17f, 0.32f}, 0.05f));
       }},
      {"cart",
       [](Vec2 p) {
         float d = SdPolygon(p, {{-0.6f, 0.5f}, {0.8f, 0.5f}, {0.6f, -0.2f}, {-0.45f, -0.2f}});
         d = Union(d, SdSegment(p, {-0.85f, 0.72f}, {-0.6f, 0.5f}, 0.07f));
         return Union(d, Union(SdCircle(p, {-0.35f, -0.55f}, 0.16f), SdCircle(p, {0.45f, -0.55f}, 0.16f)));
       }},
  };
  return aIcons;
}

// Samples the shape once at each pixel's centre and takes the smooth edge from the distance, so no
// supersampling is needed.
void MakeIcon(const IconFn& pShape, Color pColor, TextureGen::Image& pOut) {
  const int n = 128;
  Allocate(pOut, n, n);
  const float aPixel = 2.0f / n;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Maps pixel centres to -1..1 and turns y over, as rows run down and icon units run up:
      // pixel (0, 0) becomes about (-0.992, 0.992).
      Vec2 p{(x + 0.5f) * aPixel - 1.0f, 1.0f - (y + 0.5f) * aPixel};
      // Coverage falls from 1 to 0 over one pixel across the outline: half a pixel inside gives 1,
      // on the outline 0.5, half a pixel outside 0.
      const float aCover = std::clamp(0.5f - pShape(p) / aPixel, 0.0f, 1.0f);
      // Only alpha carries the shape. Uncovered pixels keep the icon's colour, so filtering does
      // not blend a dark fringe into the edge.
      Put(pOut, x, y, {pColor.r, pColor.g, pColor.b, pColor.a * aCover});
    }
}

}  // namespace

// Accepts "#RRGGBB" or "#RRGGBBAA" in either case. On failure pOut is left as it was, which lets
// callers put a default there first.
bool TextureGen::ParseColor(const std::string& pText, Color& pOut) {
  if (pText.size() != 7 && pText.size() != 9) return false;
  // Checking every digit here means std::stoul below always gets two hex digits and cannot throw.
  if (pText[0] != '#' || pText.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
  // Alpha stays 1 when the text has only six digits: "#FF8000" gives 1, about 0.502, 0 and 1.
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < (pText.size() - 1) / 2; ++i)
    c[i] = static_cast<float>(std::stoul(pText.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  pOut = {c[0], c[1], c[2], c[3]};
  return true;
}

const std::vector<std::string>& TextureGen::IconNames() {
  static const std::vector<std::string> aNames = [] {
    std::vector<std::string> v;
    for (const auto& [aName, aFn] : Icons()) v.push_back(aName);
    return v;
  }();
  return aNames;
}

// Says whether the recipe is a gradient and gives its end colours, white and black where left out.
// Make uses it for the pixels and Texture::Get for the colours it hands out, so the two agree.
// When the second colour is bad, pTop has been written already, so the colours count only if the
// result is true.
bool TextureGen::Ramp(const std::string& pRecipe, Color& pTop, Color& pBottom) {
  const std::vector<std::string> a = Split(pRecipe, ':');
  if (a.empty() || a[0] != "gradient") return false;
  pTop = Color::White();
  pBottom = Color::Black();
  return (a.size() < 2 || ParseColor(a[1], pTop)) && (a.size() < 3 || ParseColor(a[2], pBottom));
}

// Returns false for an unknown kind, a bad colour or a bad count. Each branch reads its parts
// before it allocates, so a recipe refused for one of these leaves pOut untouched; keep that order
// in new branches.
bool TextureGen::Make(const std::string& pRecipe, Image& pOut) {
  const std::vector<std::string> a = Split(pRecipe, ':');
  if (a.empty()) return false;
  const std::string& aKind = a[0];
  // Only a part past the end takes the default. An empty part, as in "checks::#000000", is present
  // but unreadable, so it throws.
  auto aColor = [&](std::size_t i, Color pDefault) {
    Color c = pDefault;
    if (i < a.size() && !ParseColor(a[i], c)) throw std::invalid_argument("colour");
    return c;
  };
  // The range keeps the count from being zero, as it is a divisor below, and from exceeding the
  // 256 pixels of a side. Text that is no number, or too large for an int, makes std::stoi throw,
  // and the catch at the end handles that as well.
  auto aInt = [&](std::size_t i, int pDefault) {
    if (i >= a.size()) return pDefault;
    const int v = std::stoi(a[i]);
    if (v < 1 || v > 256) throw std::invalid_argument("count");
    return v;
  };
  try {
    if (aKind == "checks") {
      const Color c0 = aColor(1, Color{0.85f, 0.85f, 0.85f, 1}), c1 = aColor(2, Color{0.7f, 0.7f, 0.7f, 1});
      const int aCount = aInt(3, 8), n = 256;
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          // Multiplying before dividing spreads the remainder over the cells: three cells across
          // 256 pixels are 86, 85 and 85 wide.
          const bool aOdd = ((x * aCount / n) + (y * aCount / n)) % 2;
          Put(pOut, x, y, aOdd ? Mix(c1, c1, 0) : Mix(c0, c0, 0));
        }
      return true;
    }
    if (aKind == "stripes") {
      const Color c0 = aColor(1, Color{0.9f, 0.9f, 0.9f, 1}), c1 = aColor(2, Color{0.75f, 0.75f, 0.75f, 1});
      const int aCount = aInt(3, 8), n = 256;
      // Any other fifth part, or none, gives stripes that change from row to row.
      const bool aVertical = a.size() > 4 && a[4] == "v";
      // Stripes change along one side only: a single row (or column) repeats as the whole square
      // would, at a 256th of its memory.
      Allocate(pOut, aVertical ? n : 1, aVertical ? 1 : n);
      for (int i = 0; i < n; ++i)
        Put(pOut, aVertical ? i : 0, aVertical ? 0 : i, ((i * aCount / n) % 2) ? Mix(c1, c1, 0) : Mix(c0, c0, 0));
      return true;
    }
    if (aKind == "gradient") {
      Color aTop, aBottom;
      if (!Ramp(pRecipe, aTop, aBottom)) return false;
      const int n = 256;
      // The columns are all alike, so a narrow picture is enough.
      Allocate(pOut, 4, n);
      // Dividing by n - 1 makes the first row exactly the top colour and the last row exactly the
      // bottom one.
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < 4; ++x) Put(pOut, x, y, Mix(aTop, aBottom, static_cast<float>(y) / (n - 1)));
      return true;
    }
    if (aKind == "radial" || aKind == "soft") {
      const Color aCentre = aKind == "soft" ? Color::White() : aColor(1, Color::White());
      // The clear edge is white rather than black, so the colour does not darken as it fades.
      const Color aEdge = aKind == "soft" ? Color{1, 1, 1, 0} : aColor(2, Color{1, 1, 1, 0});
      const int n = 128;
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
          // The corners lie beyond radius 1 and are held there, so they take the plain edge
          // colour.
          const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
          float t = r;
          // Eases the fade so that it has no slope at the centre or at the rim: radius 0.5 gives
          // 0.4375, where the plain radius would give 0.5.
          if (aKind == "soft") t = 1.0f - (1.0f - r * r) * (1.0f - r * r);
          Put(pOut, x, y, Mix(aCentre, aEdge, t));
        }
      return true;
    }
    if (aKind == "wood") {
      const Color c0 = aColor(1, Color{0.78f, 0.58f, 0.38f, 1}), c1 = aColor(2, Color{0.7f, 0.5f, 0.32f, 1});
      const int n = 256, aPlanks = 8;
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y) {
        const int aPlank = y * aPlanks / n;
        // Each plank is shifted by its own amount so that the joints do not line up. The hash can
        // be exactly 1, giving a shift of 256, which the remainder below brings back to 0.
        const int aShift = static_cast<int>(Hash(aPlank, 7) * n);
        const float aTone = Hash(aPlank, 3);
        const int aInPlank = y - aPlank * n / aPlanks;
        for (int x = 0; x < n; ++x) {
          const int aX = (x + aShift) % n;
          // A joint one pixel wide every 128 pixels, so two in each plank.
          const bool aJoint = aX % (n / 2) < 1;
          // The noise changes far more slowly along x than along y, which stretches it into grain
          // running along the plank.
          const float aGrain = SmoothNoise(aX * 0.04f, y * 0.6f) * 0.5f + SmoothNoise(aX * 0.15f, y * 1.7f) * 0.2f;
          // Tone and grain can add up to 1.3, hence the clamp.
          Rgba c = Mix(c0, c1, std::clamp(aTone * 0.6f + aGrain, 0.0f, 1.0f));
          if (aInPlank == 0 || aJoint) c = {c.r * 0.8f, c.g * 0.78f, c.b * 0.76f, c.a};
          Put(pOut, x, y, c);
        }
      }
      return true;
    }
    if (aKind == "grid") {
      const Color aLine = aColor(1, Color::White()), aFill = aColor(2, Color::Clear());
      const int aCount = aInt(3, 16), n = 256;
      // The lower bounds leave every cell at least one line pixel and one fill pixel, even at 256
      // cells of nominally one pixel each. Sixteen cells give 16 pixels with lines of 2.
      const int aCell = std::max(2, n / aCount), aWidth = std::max(1, aCell / 8);
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const bool aOn = (x % aCell) < aWidth || (y % aCell) < aWidth;
          Put(pOut, x, y, aOn ? Mix(aLine, aLine, 0) : Mix(aFill, aFill, 0));
        }
      return true;
    }
    if (aKind == "tiles") {
      // Square tiles, each a shade between the two colours, set in grout; repeats seamlessly.
      const Color c0 = aColor(1, Color{0.85f, 0.85f, 0.85f, 1}), c1 = aColor(2, Color{0.75f, 0.75f, 0.75f, 1});
      const Color aGrout = aColor(3, Color{0.4f, 0.4f, 0.4f, 1});
      const int aCount = aInt(4, 8), n = 256;
      const int aCell = std::max(2, n / aCount), aWidth = std::max(1, aCell / 16);
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const bool aJoint = (x % aCell) < aWidth || (y % aCell) < aWidth;
          // Hashing the tile's indices, not the pixel's, gives the whole tile one shade.
          Put(pOut, x, y, aJoint ? Mix(aGrout, aGrout, 0) : Mix(c0, c1, Hash(x / aCell, y / aCell + 101)));
        }
      return true;
    }
    if (aKind == "hex") {
      // Hexagonal cells: every pixel takes the nearest of a lattice of centres in offset rows (the
      // rows are fitted to an even count so the picture repeats), edged where two centres tie.
      const Color c0 = aColor(1, Color{0.85f, 0.85f, 0.85f, 1}), c1 = aColor(2, Color{0.75f, 0.75f, 0.75f, 1});
      const Color aEdge = aColor(3, Color{0.3f, 0.3f, 0.3f, 1});
      const int aCount = aInt(4, 8), n = 256;
      const float aStep = static_cast<float>(n) / aCount;
      // Rows 0.866 of a step apart make regular hexagons. Halving, rounding and doubling gives an
      // even number: for 8 cells the step is 32, 256 / 27.7 / 2 is about 4.6, so 5 and then 10
      // rows. An odd number would put two unshifted rows next to each other where the picture
      // repeats.
      const int aRows = std::max(2, 2 * static_cast<int>(std::lround(n / (0.866f * aStep) / 2)));
      const float aRowStep = static_cast<float>(n) / aRows;
      const float aEdgeWidth = aStep * 0.06f;
      // The shorter way round the repeating picture: a difference of 250 becomes -6, so cells
      // carry on across the border.
      auto aWrap = [n](float d) { return d - n * std::round(d / n); };
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const int aRow = static_cast<int>(std::floor(y / aRowStep));
          float aBest = 1e9f, aSecond = 1e9f;
          int aBestCol = 0, aBestRow = 0;
          // Measures the nine centres round the pixel rather than the whole lattice.
          for (int r = aRow - 1; r <= aRow + 1; ++r) {
            // The remainder of a negative number is negative in C++, so the row count is added and
            // the remainder taken again: with 10 rows, row -1 becomes 9 and is shifted like any
            // odd row.
            const float aShift = (((r % aRows) + aRows) % 2) ? aStep * 0.5f : 0.0f;
            const int aCol = static_cast<int>(std::floor((x - aShift) / aStep));
            for (int c = aCol - 1; c <= aCol + 1; ++c) {
              const float dx = aWrap(x + 0.5f - (c * aStep + aShift + aStep * 0.5f));
              const float dy = aWrap(y + 0.5f - (r * aRowStep + aRowStep * 0.5f));
              const float d = std::sqrt(dx * dx + dy * dy);
              if (d < aBest) {
                // The old nearest centre becomes the second nearest; both distances are needed to
                // find the edges.
                aSecond = aBest;
                aBest = d;
                // Column and row are wrapped so that a cell cut by the border gets the same shade
                // on both sides.
                aBestCol = ((c % aCount) + aCount) % aCount;
                aBestRow = ((r % aRows) + aRows) % aRows;
              } else if (d < aSecond) {
                aSecond = d;
              }
            }
          }
          // The difference is zero halfway between two centres and grows by 2 for each pixel moved
          // towards one of them. A limit of 1.92, for 8 cells, therefore draws an edge about two
          // pixels wide in all.
          const bool aOnEdge = aSecond - aBest < aEdgeWidth;
          Put(pOut, x, y, aOnEdge ? Mix(aEdge, aEdge, 0) : Mix(c0, c1, Hash(aBestCol, aBestRow + 211)));
        }
      return true;
    }
    if (aKind == "noise") {
      const Color c0 = aColor(1, Color{0.5f, 0.5f, 0.5f, 1}), c1 = aColor(2, Color{0.6f, 0.6f, 0.6f, 1});
      const int n = 256;
      Allocate(pOut, n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          // Broad patches about 20 pixels across plus finer ones of 5. The weights add up to 1, so
          // t needs no clamp.
          const float t = SmoothNoise(x * 0.05f, y * 0.05f) * 0.6f + SmoothNoise(x * 0.2f, y * 0.2f) * 0.4f;
          Put(pOut, x, y, Mix(c0, c1, t));
        }
      return true;
    }
    if (aKind == "icon") {
      if (a.size() < 2) return false;
      const Color aTint = aColor(2, Color::White());
      for (const auto& [aName, aFn] : Icons())
        if (aName == a[1]) {
          MakeIcon(aFn, aTint, pOut);
          return true;
        }
      return false;
    }
  } catch (const std::exception&) {
    // Every bad part ends here, so callers test the result and need not catch.
    return false;
  }
  // The texture name reader in Texture.cpp keeps its own list of kinds and refuses others, so a
  // kind added here must be added there before scene files can use it.
  return false;
}

}  // namespace vx
