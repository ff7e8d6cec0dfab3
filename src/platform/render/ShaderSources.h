#pragma once
// ShaderSources: the renderer's GLSL bodies, in the subset GLSL 3.30 core and GLSL ES 3.00 share
// (Shader adds the version line). Attribute locations are fixed here and in the renderer.
namespace vx::shaders {

// Meshes, instanced: per vertex 0 position, 1 normal, 2 uv; per instance 3-6 model matrix columns,
// 7-9 normal matrix columns, 10 tint.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTint;
void main() {
  mat4 aModel = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 aWorld = aModel * vec4(aPosition, 1.0);
  vWorld = aWorld.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uUvTransform.xy + uUvTransform.zw;
  vTint = aTint;
  gl_Position = uViewProjection * aWorld;
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uGloss;
uniform float uRim;
uniform vec3 uEmission;
uniform int uLit;
uniform vec4 uFog;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTint;
out vec4 oColor;
void main() {
  vec4 aBase = texture(uTexture, vUv) * uColor * vTint;
  vec3 aColor = aBase.rgb;
  vec3 aToEye = normalize(uCameraPosition - vWorld);
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float aDiffuse = max(dot(n, uToLight), 0.0);
    // A little wrap keeps the shaded side from going flat.
    aDiffuse = mix(aDiffuse, dot(n, uToLight) * 0.5 + 0.5, 0.25);
    vec3 aHalf = normalize(uToLight + aToEye);
    float aSpecular = pow(max(dot(n, aHalf), 0.0), mix(8.0, 90.0, uGloss)) * uGloss;
    float aSky = 0.5 + 0.5 * n.y;
    vec3 aAmbient = uAmbient * mix(0.72, 1.12, aSky);
    float aRim = pow(1.0 - max(dot(n, aToEye), 0.0), 3.0) * uRim;
    aColor = aBase.rgb * (aAmbient + uLightColor * aDiffuse) + uLightColor * aSpecular + vec3(aRim);
  }
  aColor += uEmission;
  if (uFog.w > 0.0) {
    float aDistance = length(uCameraPosition - vWorld);
    aColor = mix(aColor, uFog.rgb, 1.0 - exp(-uFog.w * aDistance));
  }
  oColor = vec4(aColor, aBase.a);
}
)";

// Camera-facing and ground quads in world space (particles, shadows, 3D text):
// 0 position, 1 uv, 2 colour, 3 distance-field threshold (0: a plain picture).
inline constexpr const char* kWorldQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aThreshold;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vThreshold;
void main() {
  vUv = aUv;
  vColor = aColor;
  vThreshold = aThreshold;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kWorldQuadFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vThreshold;
out vec4 oColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  float aWidth = max(fwidth(t.r), 0.0001);
  if (vThreshold > 0.0) {
    float a = smoothstep(vThreshold - aWidth, vThreshold + aWidth, t.r);
    oColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    oColor = t * vColor;
  }
  if (oColor.a < 0.004) discard;
}
)";

// Screen-space drawing list (Draw2D).
inline constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kScreenFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vMode;
out vec4 oColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  float aTextWidth = max(fwidth(t.r), 0.0001);
  if (vMode.x > 0.5) {
    float a = smoothstep(vMode.y - aTextWidth, vMode.y + aTextWidth, t.r);
    oColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    oColor = t * vColor;
    float r = vShape.z;
    if (r > 0.0 || vShape.w > 0.0) {
      vec2 q = abs(vLocal) - vShape.xy + vec2(r);
      float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
      float aCover = clamp(0.5 - d, 0.0, 1.0);
      if (vShape.w > 0.0) aCover *= clamp(0.5 + d + vShape.w, 0.0, 1.0);
      oColor.a *= aCover;
    }
    if (vMode.y < 0.9999) {
      // Radial fill: the angle clockwise from the top, measured from the start angle.
      float aAngle = degrees(atan(vLocal.x, vLocal.y));
      float aTurn = mod((aAngle - vMode.z) * vMode.w + 720.0, 360.0) / 360.0;
      if (aTurn > vMode.y) discard;
    }
  }
  if (oColor.a < 0.002) discard;
}
)";

}  // namespace vx::shaders
