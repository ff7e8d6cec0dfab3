/*
 * Value types and inline maths for positions, rotations and colours. Quaternions are built from an
 * axis, Euler angles or a look direction, combined with *, and applied to a vector with the same
 * operator. The rotation code expects unit quaternions: Inverse only negates the vector part.
 * Interpolation factors are used as given, so callers clamp t when they must not overshoot.
 */
#pragma once
// Small value types shared by every subsystem: 2D/3D vectors, quaternions, colours.
// World units, y up. Rotations are quaternions; Euler angles are degrees applied about z, then x, then y.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx {

// Computed in double and rounded once, so each is the float nearest the true factor.
inline constexpr float kDegToRad = static_cast<float>(std::numbers::pi / 180.0);
inline constexpr float kRadToDeg = static_cast<float>(180.0 / std::numbers::pi);

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  /// Positions count as equal when closer than 0.00001 units.
  bool operator==(const Vec3& o) const { return (*this - o).SqrLength() < 1e-10f; }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  // Lengths up to 0.000001 give the zero vector instead of a division by almost nothing;
  // LookRotation relies on that to spot a missing direction.
  Vec3 Normalized() const {
    float aLen = Length();
    return aLen > 1e-6f ? *this / aLen : Vec3{};
  }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float pDegrees, Vec3 pAxis) {
    Vec3 aAxis = pAxis.Normalized();
    // A quaternion holds half the angle: 90 degrees about y gives y = sin 45 = 0.707 and w = cos
    // 45 = 0.707.
    float aHalf = pDegrees * kDegToRad * 0.5f;
    float s = std::sin(aHalf);
    return {aAxis.x * s, aAxis.y * s, aAxis.z * s, std::cos(aHalf)};
  }
  /// Degrees about z, then x, then y (y applied last).
  static Quat Euler(Vec3 pDegrees) {
    return AngleAxis(pDegrees.y, Vec3::Up()) * AngleAxis(pDegrees.x, Vec3::Right()) *
           AngleAxis(pDegrees.z, Vec3::Forward());
  }
  /// The rotation that turns +z towards pForward with +y kept as close to pUp as possible.
  static Quat LookRotation(Vec3 pForward, Vec3 pUp = Vec3::Up());
  /// Euler angles in degrees (each in [0, 360)), the inverse of Euler().
  Vec3 EulerAngles() const;
  // Order matters: a * b rotates by b first, then by a, which is why Euler writes its z factor
  // last.
  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Computes v + 2w(u x v) + 2u x (u x v), which equals q * v * inverse(q) at unit length and
  // needs just two cross products.
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    return n > 0 ? Quat{x / n, y / n, z / n, w / n} : Identity();
  }
  /// Degrees between two rotations. atan2 keeps small angles exact where acos of a dot product
  /// near 1 would not.
  static float Angle(Quat a, Quat b) {
    // The turn from a to b: its vector part is as long as the sine of half the angle, and w is the
    // cosine.
    const Quat d = a.Inverse() * b;
    const float aSin = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // q and -q are the same rotation, so the absolute w picks the smaller angle, 0 to 180 degrees.
    return 2.0f * std::atan2(aSin, std::fabs(d.w)) * kRadToDeg;
  }
  static Quat Slerp(Quat a, Quat b, float t);
};

inline Quat Quat::LookRotation(Vec3 pForward, Vec3 pUp) {
  Vec3 f = pForward.Normalized();
  if (f.SqrLength() == 0) return Identity();
  Vec3 r = Vec3::Cross(pUp, f).Normalized();
  // Forward lies along pUp, so the cross product vanished. With the default up, +x is
  // perpendicular to f and can serve as the right side.
  if (r.SqrLength() == 0) r = Vec3::Right();
  Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times one component, chosen to stay away from zero. Facing +z
  // gives trace 3, s = 4 and w = 1. Facing -z gives the diagonal -1, 1, -1, so the third branch
  // finds s = 4 and y = 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

inline Vec3 Quat::EulerAngles() const {
  // Inverse of Ry * Rx * Rz.
  auto aWrap = [](float d) { d = std::fmod(d, 360.0f); return d < 0 ? d + 360.0f : d; };
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would give NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ax, ay, az;
  // With x at 90 or -90 degrees, y and z turn about the same axis and only their difference or sum
  // is left. All of it goes to y: Euler(90, 30, 10) comes back as about (90, 20, 0).
  if (std::fabs(sinX) > 0.99999f) {
    ax = std::copysign(90.0f, sinX);
    ay = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    ay = -ay;
    az = 0;
  } else {
    ax = std::asin(sinX) * kRadToDeg;
    ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  return {aWrap(ax), aWrap(ay), aWrap(az)};
}

inline Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // b and -b are the same rotation; the flip takes the shorter way round.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Below about 3.6 degrees between the rotations the sine to divide by nears zero, so a
  // normalized straight blend replaces the arc.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  // th is half the angle between the rotations. Halfway through a 90 degree turn it is 45 degrees,
  // and both weights are 0.383 / 0.707 = 0.541.
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
  }
};

namespace mathf {
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Stops at the target: with a step of 2 towards 10, 3 becomes 5 and 9 becomes 10.
inline float MoveTowards(float pCurrent, float pTarget, float pMaxDelta) {
  if (std::fabs(pTarget - pCurrent) <= pMaxDelta) return pTarget;
  return pCurrent + std::copysign(pMaxDelta, pTarget - pCurrent);
}
}  // namespace mathf

}  // namespace vx
