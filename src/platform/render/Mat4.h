/*
 * Builds, multiplies and inverts 4x4 transforms that act on column vectors, so in A * B the
 * right-hand matrix is applied first. A default-constructed Mat4 is the identity, and the
 * projection builders rely on that by writing just the elements that differ. Perspective and Ortho
 * map a view volume seen along -z to GL's -1..1 cube. TransformPoint suits matrices whose bottom
 * row is 0 0 0 1; a perspective result needs the division by w in Project.
 */
#pragma once
// Mat4: a 4x4 matrix of floats, column-major (as GL reads it), for the renderer's transforms.
#include <cmath>

#include "platform/runtime/Math.h"

namespace vx {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // Columns lie one after another, so At(0, 3) is m[12], the x translation.
  float& At(int pRow, int pCol) { return m[pCol * 4 + pRow]; }
  float At(int pRow, int pCol) const { return m[pCol * 4 + pRow]; }

  static Mat4 Identity() { return {}; }
  /// Translation, rotation and scale applied as T * R * S.
  static Mat4 TRS(Vec3 pT, Quat pR, Vec3 pS) {
    const float x = pR.x, y = pR.y, z = pR.z, w = pR.w;
    Mat4 r;
    // The first three columns are the rotated axes times their scale, which holds for a unit
    // quaternion. A quarter turn about y has y = w = 0.7071, so the first column becomes (0, 0,
    // -1) * pS.x and +x goes to -z.
    r.m[0] = (1 - 2 * (y * y + z * z)) * pS.x;
    r.m[1] = (2 * (x * y + w * z)) * pS.x;
    r.m[2] = (2 * (x * z - w * y)) * pS.x;
    r.m[3] = 0;
    r.m[4] = (2 * (x * y - w * z)) * pS.y;
    r.m[5] = (1 - 2 * (x * x + z * z)) * pS.y;
    r.m[6] = (2 * (y * z + w * x)) * pS.y;
    r.m[7] = 0;
    r.m[8] = (2 * (x * z + w * y)) * pS.z;
    r.m[9] = (2 * (y * z - w * x)) * pS.z;
    r.m[10] = (1 - 2 * (x * x + y * y)) * pS.z;
    r.m[11] = 0;
    r.m[12] = pT.x;
    r.m[13] = pT.y;
    r.m[14] = pT.z;
    r.m[15] = 1;
    return r;
  }
  /// GL perspective projection; pFovY in degrees.
  static Mat4 Perspective(float pFovY, float pAspect, float pNear, float pFar) {
    const float f = 1.0f / std::tan(pFovY * kDegToRad * 0.5f);
    Mat4 r;
    r.m[0] = f / pAspect;
    r.m[5] = f;
    // Near maps to -1 and far to 1 after the division. With pNear 1 and pFar 3, m[10] is -2 and
    // m[14] is -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
    r.m[10] = (pFar + pNear) / (pNear - pFar);
    r.m[11] = -1;
    r.m[14] = 2 * pFar * pNear / (pNear - pFar);
    // Clears the identity's 1 so that w is exactly -z.
    r.m[15] = 0;
    return r;
  }
  static Mat4 Ortho(float pLeft, float pRight, float pBottom, float pTop, float pNear, float pFar) {
    Mat4 r;
    // The two bounds of an axis must differ. With pLeft 0 and pRight 800, m[0] is 0.0025 and m[12]
    // is -1, so x = 800 lands on 1.
    r.m[0] = 2 / (pRight - pLeft);
    r.m[5] = 2 / (pTop - pBottom);
    r.m[10] = -2 / (pFar - pNear);
    r.m[12] = -(pRight + pLeft) / (pRight - pLeft);
    r.m[13] = -(pTop + pBottom) / (pTop - pBottom);
    r.m[14] = -(pFar + pNear) / (pFar - pNear);
    return r;
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += At(rr, k) * o.At(k, c);
        r.At(rr, c) = s;
      }
    return r;
  }
  Vec3 TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  /// Full projective transform: returns x, y, z divided by w, and w itself.
  void Project(Vec3 p, float pOut[4]) const {
    float aW = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // w is stored before it is adjusted, so the caller sees its true sign and size; the 1e-12
    // below avoids dividing by zero.
    pOut[3] = aW;
    if (std::fabs(aW) < 1e-12f) aW = 1e-12f;
    pOut[0] = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / aW;
    pOut[1] = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / aW;
    pOut[2] = (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) / aW;
  }
  Mat4 Inverse() const;
};

inline Mat4 Mat4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // inv holds the adjugate, and its first row times the first column of a gives the determinant.
  // For a uniform scale of 2 that is 2 * 4 = 8, and inv[0] / 8 = 0.5.
  float aDet = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A matrix with no usable inverse yields the identity, so the caller gets no sign of failure.
  if (std::fabs(aDet) < 1e-30f) return r;
  aDet = 1.0f / aDet;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * aDet;
  return r;
}

}  // namespace vx
