#pragma once
// ShaderSources: the renderer's GLSL bodies, in the subset GLSL 3.30 core and GLSL ES 3.00 share
// (Shader adds the version line). Attribute locations are fixed here and in the renderer.
namespace vx::shaders {

// Programs with a picture to fetch are built with kTextured defined; those without (materials
// without a texture, the overlay's plain quads) leave the fetch out: a software rasteriser runs
// every line of a shader for every pixel, so a fetch of the white texture costs as much as any.
inline constexpr const char* kTextured = "#define TEXTURED\n";

// Meshes, instanced: per vertex 0 position, 1 normal, 2 uv; per instance 3-6 model matrix columns,
// 7 tint (the material's colour times the renderer's tint). Light is worked out per vertex: on a
// software rasteriser the pixels are the cost, and the game's rounded low shapes look the same
// either way.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uGloss;
uniform float uRim;
uniform vec3 uEmission;
uniform int uLit;
uniform int uWorldUv;
uniform float uFogDensity;
out vec2 vUv;
out vec4 vShade;
out vec4 vAddFog;
void main() {
  mat4 aModel = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 aWorld = aModel * vec4(aPosition, 1.0);
  vec2 aUvIn = uWorldUv == 1 ? vec2(aWorld.x, -aWorld.z) : vec2(aUv.x, 1.0 - aUv.y);
  vUv = aUvIn * uUvTransform.xy + uUvTransform.zw;
  vec3 aToEye = normalize(uCameraPosition - aWorld.xyz);
  vec3 aLight = vec3(1.0);
  vec3 aAdd = uEmission;
  if (uLit == 1) {
    // For rotation times scale, the inverse transpose is the matrix itself over the squared scales.
    mat3 m = mat3(aModel);
    vec3 aScale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(aScale2, vec3(1e-8))));
    float aDot = dot(n, uToLight);
    // A little wrap keeps the shaded side from going flat.
    float aDiffuse = mix(max(aDot, 0.0), aDot * 0.5 + 0.5, 0.25);
    vec3 aHalf = normalize(uToLight + aToEye);
    float aSpecular = pow(max(dot(n, aHalf), 0.0), mix(8.0, 90.0, uGloss)) * uGloss;
    float aSky = 0.5 + 0.5 * n.y;
    aLight = uAmbient * mix(0.72, 1.12, aSky) + uLightColor * aDiffuse;
    float aRim = pow(1.0 - max(dot(n, aToEye), 0.0), 3.0) * uRim;
    aAdd += uLightColor * aSpecular + vec3(aRim);
  }
  // The tint is the same over a whole triangle, so its product with the light interpolates as the
  // two would apart; packed so, a triangle carries three values to interpolate instead of five.
  vShade = vec4(aTint.rgb * aLight, aTint.a);
  float aFog = uFogDensity > 0.0 ? 1.0 - exp(-uFogDensity * length(uCameraPosition - aWorld.xyz)) : 0.0;
  vAddFog = vec4(aAdd, aFog);
  gl_Position = uViewProjection * aWorld;
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uFogColor;
in vec2 vUv;
in vec4 vShade;
in vec4 vAddFog;
out vec4 oColor;
void main() {
#ifdef TEXTURED
  vec4 aBase = texture(uTexture, vUv) * vShade;
#else
  vec4 aBase = vShade;
#endif
  oColor = vec4(mix(aBase.rgb + vAddFog.rgb, uFogColor, vAddFog.a), aBase.a);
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

// The discard drops fragments whose alpha is under about 1/255, so the empty corners of a picture
// write neither colour nor depth.
inline constexpr const char* kWorldQuadFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vThreshold;
out vec4 oColor;
void main() {
  oColor = texture(uTexture, vUv) * vColor;
  if (oColor.a < 0.004) discard;
}
)";

// The red channel is a distance field whose outline lies where it equals vThreshold; a lower
// threshold gives a fatter glyph. fwidth tells how much d changes from one pixel to the next, so
// the soft edge stays about a pixel wide to either side at any label size. The 0.0001 floor
// matters where d is flat, because smoothstep is undefined for equal edges. With threshold 0.5 and
// width 0.1, d = 0.5 gives alpha 0.5 and d = 0.6 gives 1.
inline constexpr const char* kWorldTextFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vThreshold;
out vec4 oColor;
void main() {
  float d = texture(uTexture, vUv).r;
  float aWidth = max(fwidth(d), 0.0001);
  float a = smoothstep(vThreshold - aWidth, vThreshold + aWidth, d);
  oColor = vec4(vColor.rgb, vColor.a * a);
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

// Built in three programs: plain quads, pictures (kTextured) and radial fills (kScreenRadial), so
// that most of the overlay's pixels skip the picture fetch and the angle of a fill.
inline constexpr const char* kScreenFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vMode;
out vec4 oColor;
void main() {
#ifdef TEXTURED
  oColor = texture(uTexture, vUv) * vColor;
#else
  oColor = vColor;
#endif
  float r = vShape.z;
  if (r > 0.0 || vShape.w > 0.0) {
    vec2 q = abs(vLocal) - vShape.xy + vec2(r);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
    float aCover = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.w > 0.0) aCover *= clamp(0.5 + d + vShape.w, 0.0, 1.0);
    oColor.a *= aCover;
  }
#ifdef RADIAL
  if (vMode.y < 0.9999) {
    // Radial fill: the angle clockwise from the top, measured from the start angle.
    float aAngle = degrees(atan(vLocal.x, vLocal.y));
    float aTurn = mod((aAngle - vMode.z) * vMode.w + 720.0, 360.0) / 360.0;
    if (aTurn > vMode.y) discard;
  }
#endif
  if (oColor.a < 0.002) discard;
}
)";
/// Radially filled pictures: the whole shader.
inline constexpr const char* kScreenRadial = "#define TEXTURED\n#define RADIAL\n";

// Distance-field text of the screen list (batches whose texture is a font atlas).
inline constexpr const char* kScreenTextFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vMode;
out vec4 oColor;
void main() {
  float t = texture(uTexture, vUv).r;
  float aWidth = max(fwidth(t), 0.0001);
  float a = smoothstep(vMode.y - aWidth, vMode.y + aWidth, t);
  oColor = vec4(vColor.rgb, vColor.a * a);
  if (oColor.a < 0.002) discard;
}
)";

}  // namespace vx::shaders
