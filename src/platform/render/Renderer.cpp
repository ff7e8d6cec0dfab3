#include "platform/render/Renderer.h"

#include <epoxy/gl.h>
#include <fmt/core.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/LiveList.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/LabelSpread.h"
#include "platform/render/TextLabel3D.h"
#include "platform/render/Window.h"

namespace vx {

namespace {

// Vertex data streamed each frame: two buffers that keep their storage, one per frame in turn
// (at most one frame is in flight, see Render). Each upload of a frame goes after the last one,
// so no draw reads a range that a later upload of its frame, or of the next frame, writes: a
// driver that draws after the call (a phone's, a browser's) needs neither a copy nor a wait.
// Once warm, each buffer holds a whole frame and is never re-specified. Uploads are counted in
// units (a quad's four vertices, one instance) from the buffer's start: the vertex arrays point at
// the start once, and each draw names its first unit, so no array ever changes (a driver that
// builds its vertex fetch for an array's layout builds it once).
struct StreamBuffer {
  explicit StreamBuffer(std::size_t pUnit) : mUnit(pUnit) {}
  const std::size_t mUnit;  // bytes
  unsigned mIds[2] = {0, 0};
  std::size_t mCapacities[2] = {0, 0};
  int mSide = 0;
  std::size_t mUsed = 0;  // this frame's bytes so far

  unsigned Id() const { return mIds[mSide]; }
  void NextFrame() {
    mSide = 1 - mSide;
    mUsed = 0;
  }
  /// Uploads pCount units after this frame's earlier ones and leaves the buffer bound; returns the
  /// index of the first, counted in units from the buffer's start.
  std::size_t Append(const void* pData, std::size_t pCount) {
    glBindBuffer(GL_ARRAY_BUFFER, Id());
    std::size_t& aCapacity = mCapacities[mSide];
    const std::size_t aFirst = (mUsed + mUnit - 1) / mUnit, aAt = aFirst * mUnit, aBytes = pCount * mUnit;
    if (aAt + aBytes > aCapacity) {
      // Fresh storage: the draws already made keep reading the old one.
      aCapacity = std::max(std::max<std::size_t>(aAt + aBytes, 4096), aCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(aCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(aAt), static_cast<GLsizeiptr>(aBytes), pData);
    mUsed = aAt + aBytes;
    return aFirst;
  }
};

}  // namespace

struct Renderer::Gl {
  // Meshes with a texture and without; the overlay's pictures, plain quads (the white texture),
  // radially filled pictures and distance-field text.
  Shader mMesh, mMeshPlain, mQuad, mText, mScreen, mScreenPlain, mScreenRadial, mScreenText;
  Shader* mMeshInUse = nullptr;  // the mesh program taken since the camera's settings were made
  // The camera's settings of the mesh programs, given to each as it is taken.
  struct MeshCamera {
    Mat4 mViewProjection;
    Vec3 mToLight, mLightColor, mAmbient, mEye, mFogColor;
    float mFogDensity = 0;
  } mMeshCamera;
  TexturePtr mWarmUpR8;  // sampled like the font atlases (the only one-channel textures)
  StreamBuffer mInstances{sizeof(InstanceData)};
  bool mBaseInstance = false;  // instanced draws can start at any instance (else attributes move)
  StreamBuffer mQuads{4 * sizeof(QuadVertex)};
  unsigned mQuadVaos[2] = {0, 0};  // one over each of mQuads' buffers
  StreamBuffer mScreenVertices{4 * sizeof(Draw2D::Vertex)};
  unsigned mScreenVaos[2] = {0, 0};
  unsigned mPatternIbo = 0;
  std::size_t mPatternQuads = 0;
  TexturePtr mSoft;
  void* mFence = nullptr;  // the previous frame's GLsync

  /// Binds the array over this frame's buffer of pStream (pArrays: one over each of its buffers),
  /// uploads pQuads quads after the frame's earlier ones and makes sure the pattern of indices
  /// reaches them. Returns the first quad's index: its indices start at PatternAt(first * 6).
  std::size_t StreamQuads(StreamBuffer& pStream, const unsigned (&pArrays)[2], const void* pData, std::size_t pQuads);
};

namespace {

// The clear space left between two world labels lifted apart, in pixels.
constexpr float kLabelGapPixels = 2.0f;
// Round shapes whose thinnest radius is less than this many pixels take their coarser mesh: six
// segments around stray from the round outline by under a seventh of the radius.
constexpr float kCoarsePixels = 7.0f;

// Makes the shared index buffer long enough for pNeeded quads. It binds GL_ELEMENT_ARRAY_BUFFER,
// which is part of the bound vertex array, so the caller must bind its own vertex array first. The
// early return binds nothing, which is why callers bind pIbo again afterwards.
void EnsurePattern(unsigned& pIbo, std::size_t& pQuads, std::size_t pNeeded) {
  if (pNeeded <= pQuads && pIbo) return;
  // Doubling keeps regrowth rare: with 1024 quads held and 1500 needed, n becomes 2048 and the
  // buffer gets 12288 indices.
  std::size_t n = std::max<std::size_t>(1024, pQuads);
  while (n < pNeeded) n *= 2;
  std::vector<uint32_t> aIndices(n * 6);
  for (uint32_t q = 0; q < n; ++q) {
    const uint32_t b = q * 4;
    // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 uses vertices 4 to 7,
    // giving 4, 5, 6, 4, 6, 7, so vertices must arrive in groups of four going round the quad.
    const uint32_t aQuad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(aQuad, aQuad + 6, aIndices.begin() + q * 6);
  }
  if (!pIbo) glGenBuffers(1, &pIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pIbo);
  // Refilling under the same buffer name keeps both vertex arrays valid, as they refer to the name
  // and not to its storage.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(aIndices.size() * sizeof(uint32_t)), aIndices.data(),
               GL_STATIC_DRAW);
  pQuads = n;
}

/// Where index pIndex of the pattern lies, as the draw calls take it.
const void* PatternAt(std::size_t pIndex) { return reinterpret_cast<const void*>(pIndex * sizeof(uint32_t)); }

// Drops alpha; callers that need it as a strength multiply it in themselves.
Vec3 ToVec(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

std::size_t Renderer::Gl::StreamQuads(StreamBuffer& pStream, const unsigned (&pArrays)[2], const void* pData,
                                      std::size_t pQuads) {
  glBindVertexArray(pArrays[pStream.mSide]);
  const std::size_t aFirst = pStream.Append(pData, pQuads);
  EnsurePattern(mPatternIbo, mPatternQuads, aFirst + pQuads);
  return aFirst;
}

Renderer& Renderer::Instance() {
  static Renderer aRenderer;
  return aRenderer;
}

bool Renderer::Initialise() {
  if (mReady) return true;
  if (!mGl) mGl = new Gl();
  Gl& g = *mGl;
  // One program is built now, so that a driver that cannot compile these shaders refuses the
  // window; the others on their first use (the splash's first frame draws only two of them).
  if (!g.mMeshPlain.Build("mesh plain", shaders::kMeshVertex, shaders::kMeshFragment)) return false;
  g.mMesh.Define("mesh", shaders::kMeshVertex, shaders::kMeshFragment, shaders::kTextured);
  g.mQuad.Define("world quads", shaders::kWorldQuadVertex, shaders::kWorldQuadFragment);
  g.mText.Define("world text", shaders::kWorldQuadVertex, shaders::kWorldTextFragment);
  g.mScreen.Define("screen", shaders::kScreenVertex, shaders::kScreenFragment, shaders::kTextured);
  g.mScreenPlain.Define("screen plain", shaders::kScreenVertex, shaders::kScreenFragment);
  g.mScreenRadial.Define("screen radial", shaders::kScreenVertex, shaders::kScreenFragment, shaders::kScreenRadial);
  g.mScreenText.Define("screen text", shaders::kScreenVertex, shaders::kScreenTextFragment);
  for (StreamBuffer* b : {&g.mInstances, &g.mQuads, &g.mScreenVertices}) glGenBuffers(2, b->mIds);
  EnsurePattern(g.mPatternIbo, g.mPatternQuads, 1024);

  // The quads' and the overlay's arrays, one over each buffer of their streams, pointed at its
  // start for good; their draws pick their quads out of the shared pattern of indices.
  glGenVertexArrays(2, g.mQuadVaos);
  glGenVertexArrays(2, g.mScreenVaos);
  for (int aSide = 0; aSide < 2; ++aSide) {
    glBindVertexArray(g.mQuadVaos[aSide]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.mPatternIbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.mQuads.mIds[aSide]);
    for (int k = 0; k < 4; ++k) glEnableVertexAttribArray(k);
    PointQuadAttributes(0);
    glBindVertexArray(g.mScreenVaos[aSide]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.mPatternIbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.mScreenVertices.mIds[aSide]);
    for (int k = 0; k < 6; ++k) glEnableVertexAttribArray(k);
    PointScreenAttributes(0);
  }
  glBindVertexArray(0);
#ifndef __EMSCRIPTEN__
  // The browser's GL has no first instance to draw from; neither has GLES 3.0 by itself.
  g.mBaseInstance = !Shader::EsHeader() && (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance"));
#endif
  g.mSoft = Texture::Get("soft");
  mReady = true;
  return true;
}

void Renderer::Shutdown() {
  mWarmUpNext = -1;
  mWarmUpWait = false;
  if (!mGl) return;
  if (mReady) {
    if (mGl->mFence) glDeleteSync(static_cast<GLsync>(mGl->mFence));
    for (StreamBuffer* b : {&mGl->mInstances, &mGl->mQuads, &mGl->mScreenVertices}) glDeleteBuffers(2, b->mIds);
    glDeleteBuffers(1, &mGl->mPatternIbo);
    glDeleteVertexArrays(2, mGl->mQuadVaos);
    glDeleteVertexArrays(2, mGl->mScreenVaos);
  }
  delete mGl;
  mGl = nullptr;
  Texture::ReleaseAllGpu();
  Mesh::ReleaseAllGpu();
  mReady = false;
}

namespace {
struct Attribute {
  GLint mSize;
  GLenum mType;
  std::size_t mOffset;
};
/// Points attributes 0.. at vertices of pStride bytes from byte pBase of the bound buffer (bytes
/// are colours, read as 0..1).
template <std::size_t N>
void PointAttributes(std::size_t pBase, std::size_t pStride, const Attribute (&pAttributes)[N]) {
  for (std::size_t k = 0; k < N; ++k) {
    const Attribute& a = pAttributes[k];
    glVertexAttribPointer(static_cast<GLuint>(k), a.mSize, a.mType, a.mType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(pStride), reinterpret_cast<void*>(pBase + a.mOffset));
  }
}
}  // namespace

void Renderer::PointQuadAttributes(std::size_t pBase) {
  using V = QuadVertex;
  static const Attribute kLayout[] = {{3, GL_FLOAT, offsetof(V, x)}, {2, GL_FLOAT, offsetof(V, u)},
                                      {4, GL_UNSIGNED_BYTE, offsetof(V, mColor)}, {1, GL_FLOAT, offsetof(V, mThreshold)}};
  PointAttributes(pBase, sizeof(V), kLayout);
}

void Renderer::PointInstanceAttributes(std::size_t pBase) {
  for (int k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(3 + k);
    glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(pBase + offsetof(InstanceData, mModel) + k * 16));
    glVertexAttribDivisor(3 + k, 1);
  }
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(pBase + offsetof(InstanceData, mTint)));
  glVertexAttribDivisor(7, 1);
}

void Renderer::PointScreenAttributes(std::size_t pBase) {
  using V = Draw2D::Vertex;
  static const Attribute kLayout[] = {{2, GL_FLOAT, offsetof(V, x)},  {2, GL_FLOAT, offsetof(V, u)},
                                      {4, GL_UNSIGNED_BYTE, offsetof(V, mColor)}, {2, GL_FLOAT, offsetof(V, lx)},
                                      {4, GL_FLOAT, offsetof(V, hw)}, {4, GL_FLOAT, offsetof(V, mMode)}};
  PointAttributes(pBase, sizeof(V), kLayout);
}

// Keeps a plain pointer without owning it, so a painter must be removed before it is destroyed.
// Adding one twice has no effect, and painters draw in the order they were added, later ones on
// top. DrawOverlay walks this list, so Paint must not add or remove painters.
void Renderer::AddOverlay(OverlayPainter& p) {
  if (std::find(mOverlays.begin(), mOverlays.end(), &p) == mOverlays.end()) mOverlays.push_back(&p);
}
void Renderer::RemoveOverlay(OverlayPainter& p) { std::erase(mOverlays, &p); }

void Renderer::Render(Scene& pScene) {
  if (!mReady) return;
  DrawFrame(pScene);
  // At most one frame in flight: a software rasteriser would otherwise queue many frames, each
  // holding its own copy of the drawing work (memory and touch-to-screen delay both grow).
  if (mGl->mFence) {
#ifdef __EMSCRIPTEN__
    // WebGL refuses any timeout above its small maximum, with a warning every frame.
    glClientWaitSync(static_cast<GLsync>(mGl->mFence), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
#else
    glClientWaitSync(static_cast<GLsync>(mGl->mFence), GL_SYNC_FLUSH_COMMANDS_BIT, 200000000);
#endif
    glDeleteSync(static_cast<GLsync>(mGl->mFence));
  }
  mGl->mFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  Window::Instance().Present();
  // After a frame is shown, and not the one being drawn when it was asked for (the splash's first
  // frame comes first), so what the step costs delays no frame already drawn.
  if (mWarmUpWait) mWarmUpWait = false;
  else if (WarmingUp()) WarmUpStep();
}

void Renderer::DrawFrame(Scene& pScene) {
  if (!mReady) return;
  mStats = {};
  mDrawn.clear();
  for (StreamBuffer* b : {&mGl->mInstances, &mGl->mQuads, &mGl->mScreenVertices}) b->NextFrame();
  const int w = Screen::Width(), h = Screen::Height();
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Cameras in depth order; the first clears to the background.
  std::vector<Camera*>& aCameras = mCameras;  // kept between frames: no allocation once warm
  aCameras.assign(Camera::AllCameras().begin(), Camera::AllCameras().end());
  std::stable_sort(aCameras.begin(), aCameras.end(), [](Camera* a, Camera* b) { return a->mDepth < b->mDepth; });
  const Color aBackground = pScene.GetSettings().mBackground;
  if (aCameras.empty() || !aCameras.front()->mUseSceneBackground || aCameras.front()->mClearDepthOnly) {
    glClearColor(aBackground.r, aBackground.g, aBackground.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  bool aFirst = true;
  for (Camera* c : aCameras) {
    DrawCamera(pScene, *c, aFirst);
    aFirst = false;
    ++mStats.mCameras;
  }
  DrawOverlay();
}

void Renderer::DrawCamera(Scene& pScene, Camera& pCamera, bool pFirst) {
  Gl& g = *mGl;
  const Rect r = pCamera.PixelRect();
  glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.w), static_cast<GLsizei>(r.h));
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.w), static_cast<GLsizei>(r.h));
  glDepthMask(GL_TRUE);
  if (pCamera.mClearDepthOnly && !pFirst) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    const Color c = pCamera.mUseSceneBackground ? pScene.GetSettings().mBackground : pCamera.mClearColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  const Mat4 aViewProjection = pCamera.ViewProjection();
  const DirectionalLight* aLight = DirectionalLight::Current();
  const Color aLightColor = aLight ? aLight->mColor : Color{1, 0.97f, 0.9f, 1};
  const float aIntensity = aLight ? aLight->mIntensity : 1.0f;
  Gl::MeshCamera& m = g.mMeshCamera;
  m.mViewProjection = aViewProjection;
  m.mToLight = aLight ? (-aLight->Direction()).Normalized() : Vec3{0.35f, 0.85f, 0.4f}.Normalized();
  m.mLightColor = ToVec(aLightColor) * aIntensity;
  m.mAmbient = ToVec(pScene.GetSettings().mAmbient);
  m.mEye = pCamera.GetTransform().Position();
  m.mFogColor = ToVec(pScene.GetSettings().mBackground);
  m.mFogDensity = mFogDistance > 0 ? 1.0f / mFogDistance : 0.0f;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the view flips z, so outward faces wind clockwise on screen
  glDisable(GL_BLEND);
  DrawMeshes(pCamera, false);

  // Shadows on the ground, then see-through things, particles and labels, none writing depth.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  BuildShadows();
  DrawQuads(g.mQuad, aViewProjection, mQuads, g.mSoft.get(), false, true);

  DrawMeshes(pCamera, true);

  BuildParticles(pCamera);
  DrawQuads(g.mQuad, aViewProjection, mQuads, g.mSoft.get(), false, true);
  DrawQuads(g.mQuad, aViewProjection, mAdditiveQuads, g.mSoft.get(), true, true);
  BuildLabels(pCamera, false);
  DrawQuads(g.mText, aViewProjection, mQuads, Font::Bold().Atlas().get(), false, true);
  DrawQuads(g.mText, aViewProjection, mAdditiveQuads, Font::Regular().Atlas().get(), false, true);
  BuildLabels(pCamera, true);
  DrawQuads(g.mText, aViewProjection, mQuads, Font::Bold().Atlas().get(), false, false);
  DrawQuads(g.mText, aViewProjection, mAdditiveQuads, Font::Regular().Atlas().get(), false, false);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::DrawMeshes(const Camera& pCamera, bool pTransparent) {
  Gl& g = *mGl;
  g.mMeshInUse = nullptr;  // other passes may have taken other programs since
  mItems.clear();
  mInstances.clear();
  const Vec3 aEye = pCamera.GetTransform().Position();
  const Vec3 aForward = pCamera.GetTransform().Forward();
  // Screen pixels a world unit covers, at a unit's depth (or at any, for an orthographic camera).
  const float aPixelsPerUnit =
      pCamera.mOrthographic ? pCamera.PixelRect().h / (2 * pCamera.mOrthographicSize)
                            : pCamera.PixelRect().h / (2 * std::tan(pCamera.ViewFieldOfView() * 0.5f * kDegToRad));
  for (MeshRenderer* mr : LiveList<MeshRenderer>::All()) {
    Material* aMaterial = mr->mMaterial.get();
    Mesh* aMesh = mr->mMesh.get();
    if (!aMesh) continue;
    const bool aSeeThrough = aMaterial && aMaterial->mTransparent;
    if (aSeeThrough != pTransparent) continue;
    const Transform& t = mr->GetTransform();
    const Vec3 aPosition = t.Position();
    const Vec3 aScale = t.LossyScale();
    const float aRadius = aMesh->Radius() * std::max({std::fabs(aScale.x), std::fabs(aScale.y), std::fabs(aScale.z)});
    if (!pCamera.SeesSphere(aPosition, aRadius)) continue;
    const float aDepth = Vec3::Dot(aPosition - aEye, aForward);
    // A round shape that stands only a few pixels across at its thinnest is drawn with fewer
    // triangles: its outline moves by under a pixel, and a crowd of small heads would otherwise
    // be most of a frame's triangles.
    if (aDepth > pCamera.mNear) {
      const float aThinnest = aMesh->RoundRadius() * std::min({std::fabs(aScale.x), std::fabs(aScale.y), std::fabs(aScale.z)});
      const float aPixels = aThinnest * aPixelsPerUnit / (pCamera.mOrthographic ? 1.0f : aDepth);
      if (aPixels < kCoarsePixels)
        if (Mesh* aCoarse = aMesh->Coarser()) aMesh = aCoarse;
    }
    InstanceData aInstance;
    const Mat4 m = Mat4::TRS(aPosition, t.Rotation(), aScale);
    std::copy(m.m, m.m + 16, aInstance.mModel);
    // The material's colour rides with the tint: materials that differ in colour alone then give
    // the fragment stage the same settings, and a driver that keeps a copy of those for every
    // change between draws keeps none.
    const Color aColor = aMaterial ? aMaterial->mColor : Color::White();
    const Color aTint{mr->mTint.r * aColor.r, mr->mTint.g * aColor.g, mr->mTint.b * aColor.b, mr->mTint.a * aColor.a};
    aInstance.mTint[0] = aTint.r;
    aInstance.mTint[1] = aTint.g;
    aInstance.mTint[2] = aTint.b;
    aInstance.mTint[3] = aTint.a;
    mItems.push_back({aMesh, aMaterial, aDepth, static_cast<uint32_t>(mInstances.size()),
                      aRadius > kBackdropRadius});
    mInstances.push_back(aInstance);
  }
  if (mItems.empty()) return;
  if (pTransparent) {
    std::sort(mItems.begin(), mItems.end(), [](const Item& x, const Item& y) { return x.mDepth > y.mDepth; });
  } else {
    std::sort(mItems.begin(), mItems.end(), [](const Item& x, const Item& y) {
      // Big backdrops (ground, floors around the court) last: what stands on them hides most of
      // their pixels, and hidden pixels are never shaded.
      if (x.mBackdrop != y.mBackdrop) return y.mBackdrop;
      // By texture first: another texture is another fragment-stage setting for the driver.
      const Texture* tx = x.mMaterial ? x.mMaterial->mTexture.get() : nullptr;
      const Texture* ty = y.mMaterial ? y.mMaterial->mTexture.get() : nullptr;
      if (tx != ty) return std::less<const Texture*>()(tx, ty);
      if (x.mMaterial != y.mMaterial) return x.mMaterial < y.mMaterial;
      if (x.mMesh != y.mMesh) return x.mMesh < y.mMesh;
      return x.mDepth < y.mDepth;  // near first: fewer hidden pixels shaded
    });
  }
  mRun.clear();
  for (const Item& it : mItems) mRun.push_back(mInstances[it.mInstance]);
  const std::size_t aRunFirst = g.mInstances.Append(mRun.data(), mRun.size());

  static Material aDefault("default");
  const Material* aCurrent = nullptr;
  std::size_t aBegin = 0;
  while (aBegin < mItems.size()) {
    std::size_t aEnd = aBegin + 1;
    while (aEnd < mItems.size() && mItems[aEnd].mMesh == mItems[aBegin].mMesh && mItems[aEnd].mMaterial == mItems[aBegin].mMaterial &&
           mItems[aEnd].mBackdrop == mItems[aBegin].mBackdrop)
      ++aEnd;
    Mesh& aMesh = *mItems[aBegin].mMesh;
    Material& aMaterial = mItems[aBegin].mMaterial ? *mItems[aBegin].mMaterial : aDefault;
    // Batches come sorted by material: its state is set once for all the meshes drawn with it.
    if (&aMaterial != aCurrent) SetMaterial(aMaterial, pTransparent);
    aCurrent = &aMaterial;

    const GLsizei aCount = static_cast<GLsizei>(aEnd - aBegin);
    DrawInstances(aMesh, aRunFirst + aBegin, aCount);
    ++mStats.mDrawCalls;
    mStats.mMeshInstances += aCount;
    mStats.mTriangles += aMesh.IndexCount() / 3 * aCount;
    mDrawn.push_back({&aMesh, aCount});
    aBegin = aEnd;
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  if (pTransparent) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawInstances(Mesh& pMesh, std::size_t pFirst, int pCount) {
  Gl& g = *mGl;
  const int aSide = g.mInstances.mSide;
  glBindVertexArray(pMesh.VertexArray(aSide));
  if (g.mBaseInstance) {
    if (pMesh.InstanceBuffer(aSide) != g.mInstances.Id()) {
      glBindBuffer(GL_ARRAY_BUFFER, g.mInstances.Id());
      PointInstanceAttributes(0);
      pMesh.InstanceBuffer(aSide) = g.mInstances.Id();
    }
#ifndef __EMSCRIPTEN__
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, pMesh.IndexCount(), GL_UNSIGNED_INT, nullptr, pCount,
                                        static_cast<GLuint>(pFirst));
#endif
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, g.mInstances.Id());
    PointInstanceAttributes(pFirst * sizeof(InstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, pMesh.IndexCount(), GL_UNSIGNED_INT, nullptr, pCount);
  }
}

void Renderer::SetMaterial(const Material& pMaterial, bool pTransparent) {
  Gl& g = *mGl;
  Shader& s = pMaterial.mTexture ? g.mMesh : g.mMeshPlain;
  if (&s != g.mMeshInUse) {
    s.Use();
    const Gl::MeshCamera& m = g.mMeshCamera;
    s.Set("uViewProjection", m.mViewProjection);
    s.Set("uTexture", 0);
    s.Set("uToLight", m.mToLight);
    s.Set("uLightColor", m.mLightColor);
    s.Set("uAmbient", m.mAmbient);
    s.Set("uCameraPosition", m.mEye);
    s.Set("uFogColor", m.mFogColor);
    s.Set("uFogDensity", m.mFogDensity);
    g.mMeshInUse = &s;
  }
  s.Set("uLit", pMaterial.mLit ? 1 : 0);
  s.Set("uWorldUv", pMaterial.mWorldUv ? 1 : 0);
  s.Set("uGloss", pMaterial.mGloss);
  s.Set("uRim", pMaterial.mRim);
  s.Set("uEmission", ToVec(pMaterial.mEmission) * pMaterial.mEmission.a);
  s.Set("uUvTransform", Color{pMaterial.mTiling.x, pMaterial.mTiling.y, pMaterial.mOffset.x, pMaterial.mOffset.y});
  (pMaterial.mTexture ? pMaterial.mTexture : Texture::White())->Bind(0);
  if (pMaterial.mDoubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  if (pTransparent) glBlendFunc(GL_SRC_ALPHA, pMaterial.mAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

// Appends four vertices in the order EnsurePattern's indices expect. The lower corners take uv[3]
// and the upper ones uv[1], because v runs downwards in the picture.
void Renderer::PushQuad(std::vector<QuadVertex>& pOut, const Vec3 c[4], const float uv[4], uint32_t pColor, float pThreshold) {
  // uv: u0, v0 (top), u1, v1 (bottom); corners: lower-left, lower-right, upper-right, upper-left.
  pOut.push_back({c[0].x, c[0].y, c[0].z, uv[0], uv[3], pColor, pThreshold});
  pOut.push_back({c[1].x, c[1].y, c[1].z, uv[2], uv[3], pColor, pThreshold});
  pOut.push_back({c[2].x, c[2].y, c[2].z, uv[2], uv[1], pColor, pThreshold});
  pOut.push_back({c[3].x, c[3].y, c[3].z, uv[0], uv[1], pColor, pThreshold});
}

void Renderer::BuildShadows() {
  mQuads.clear();
  static const float kUv[4] = {0, 0, 1, 1};
  for (const BlobShadow* b : BlobShadow::All()) {
    Vec3 c;
    float r, a;
    b->Placement(c, r, a);
    // An alpha of 0.003 is about 0.77 of one 8-bit step, too faint to see.
    if (a <= 0.003f || r <= 0) continue;
    // A level square of side 2r, lying in the xz plane at the height of c.
    const Vec3 aCorners[4] = {c + Vec3{-r, 0, -r}, c + Vec3{r, 0, -r}, c + Vec3{r, 0, r}, c + Vec3{-r, 0, r}};
    PushQuad(mQuads, aCorners, kUv, Draw2D::Pack({0.02f, 0.02f, 0.06f, a}), 0);
  }
}

void Renderer::BuildParticles(const Camera& pCamera) {
  mQuads.clear();
  mAdditiveQuads.clear();
  static const float kUv[4] = {0, 0, 1, 1};
  // Using the camera's own axes makes each particle face the viewer.
  const Vec3 aRight = pCamera.GetTransform().Right(), aUp = pCamera.GetTransform().Up();
  for (const ParticleEffect* e : ParticleEffect::All()) {
    auto& aOut = e->mAdditive ? mAdditiveQuads : mQuads;
    for (const ParticleEffect::Particle& p : e->Particles()) {
      // Share of life used, from 0 to 1: age 0.5 of life 2 gives 0.25. The lower bound on life
      // avoids dividing by zero.
      const float t = std::clamp(p.mAge / std::max(p.mLife, 1e-4f), 0.0f, 1.0f);
      Color c;
      if (e->mPalette.empty() && p.mFuse < 0) {
        c = Color::Lerp(e->mColor, e->mEndColor, t);
      } else {
        // With a palette or a fuse the particle keeps its own colour, and only its alpha moves
        // towards the end colour's.
        c = Color::Lerp(p.mColor, Color{p.mColor.r, p.mColor.g, p.mColor.b, e->mEndColor.a}, t);
      }
      // Halved because the corners lie half a size either side of the centre: going from 2 to 4 at
      // t = 0.25 gives 2.5, so 1.25. A particle with a fuse keeps its own size.
      const float aSize = (p.mFuse >= 0 ? p.mSize : e->mSize + (e->mEndSize - e->mSize) * t) * 0.5f;
      const Vec3 rr = aRight * aSize, uu = aUp * aSize;
      const Vec3 aCorners[4] = {p.mPosition - rr - uu, p.mPosition + rr - uu, p.mPosition + rr + uu, p.mPosition - rr + uu};
      PushQuad(aOut, aCorners, kUv, Draw2D::Pack(c), 0);
    }
  }
}

void Renderer::BuildLabels(const Camera& pCamera, bool pOnTop) {
  // Bold labels go to mQuads, regular ones to mAdditiveQuads (two atlases, two draws).
  mQuads.clear();
  mAdditiveQuads.clear();
  const float aUnit = 128.0f / Font::kPadding / 255.0f, aEdge = 128.0f / 255.0f;
  // The labels to draw and their boxes on screen: those facing the camera that would cover each
  // other (name tags of players standing close) are lifted apart first. Reused from frame to frame.
  struct Shown {
    TextLabel3D* mLabel;
    Vec3 mOrigin;
    float mPixelsPerUnit;  // screen pixels per label unit (one line), 0 when not spread
  };
  static std::vector<Shown> sShown;
  static std::vector<Rect> sBoxes;
  sShown.clear();
  sBoxes.clear();
  for (TextLabel3D* l : TextLabel3D::All()) {
    if (l->mAlwaysOnTop != pOnTop || l->GetText().empty()) continue;
    const TextLayout::Result& aLayout = l->Layout();
    if (!aLayout.mFont || !aLayout.mFont->Loaded()) continue;
    const Transform& t = l->GetTransform();
    const float k = l->mSize * std::fabs(t.LossyScale().x);
    const Vec3 aOrigin = t.Position();
    if (!pCamera.SeesSphere(aOrigin, k * (aLayout.mBounds.w + aLayout.mBounds.h + 1))) continue;
    const Vec3 aAt = pCamera.WorldToScreenPoint(aOrigin);
    const float aPixels = l->mFaceCamera && aAt.z > 0
                              ? pCamera.WorldToScreenPoint(aOrigin + pCamera.GetTransform().Up() * k).y - aAt.y
                              : 0.0f;
    const Rect& b = aLayout.mBounds;
    sShown.push_back({l, aOrigin, aPixels});
    sBoxes.push_back(aPixels > 0 ? Rect{aAt.x + b.x * aPixels, aAt.y + b.y * aPixels, b.w * aPixels, b.h * aPixels} : Rect{});
  }
  const std::vector<float> aLifts = LabelSpread::Lifts(sBoxes, kLabelGapPixels);
  for (std::size_t i = 0; i < sShown.size(); ++i) {
    TextLabel3D* l = sShown[i].mLabel;
    const TextLayout::Result& aLayout = l->Layout();
    const Transform& t = l->GetTransform();
    const float k = l->mSize * std::fabs(t.LossyScale().x);
    const Vec3 aRight = (l->mFaceCamera ? pCamera.GetTransform().Right() : t.Right()) * k;
    const Vec3 aUp = (l->mFaceCamera ? pCamera.GetTransform().Up() : t.Up()) * k;
    const Vec3 aOrigin =
        aLifts[i] > 0 ? sShown[i].mOrigin + aUp * (aLifts[i] / sShown[i].mPixelsPerUnit) : sShown[i].mOrigin;
    auto& aOut = l->mBold ? mQuads : mAdditiveQuads;
    Font& f = *aLayout.mFont;
    auto aPass = [&](Color pColor, float pThreshold) {
      const uint32_t aColor = Draw2D::Pack(pColor);
      for (const TextLayout::Quad& q : aLayout.mQuads) {
        const Font::Glyph& g = f.Rasterised(q.mCodepoint);
        if (!g.mHasPicture) continue;
        const Rect& r = q.mRect;
        const Vec3 aCorners[4] = {aOrigin + aRight * r.x + aUp * r.y, aOrigin + aRight * r.XMax() + aUp * r.y,
                                  aOrigin + aRight * r.XMax() + aUp * r.YMax(), aOrigin + aRight * r.x + aUp * r.YMax()};
        const float aUv[4] = {g.mU0, g.mV0, g.mU1, g.mV1};
        PushQuad(aOut, aCorners, aUv, aColor, pThreshold);
      }
    };
    if (l->mOutline > 0 && l->mOutlineColor.a > 0)
      aPass(l->mOutlineColor, aEdge - std::min(l->mOutline * Font::kBaseSize, Font::kPadding - 1.0f) * aUnit);
    aPass(l->mColor, aEdge);
  }
}

void Renderer::DrawQuads(Shader& pProgram, const Mat4& pViewProjection, const std::vector<QuadVertex>& pQuads,
                         Texture* pTexture, bool pAdditive, bool pDepthTest) {
  if (pQuads.empty()) return;
  Gl& g = *mGl;
  pProgram.Use();
  pProgram.Set("uViewProjection", pViewProjection);
  pProgram.Set("uTexture", 0);
  const std::size_t aQuads = pQuads.size() / 4;
  const std::size_t aFirst = g.StreamQuads(g.mQuads, g.mQuadVaos, pQuads.data(), aQuads);
  pTexture->Bind(0);
  if (pDepthTest) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, pAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(aQuads * 6), GL_UNSIGNED_INT, PatternAt(aFirst * 6));
  ++mStats.mDrawCalls;
  mStats.mTriangles += static_cast<int>(pQuads.size() / 2);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void Renderer::DrawOverlay() {
  Gl& g = *mGl;
  const int w = Screen::Width(), h = Screen::Height();
  mOverlay.Begin(w, h);
  for (OverlayPainter* p : mOverlays) p->Paint(mOverlay);
  glViewport(0, 0, w, h);
  if (mOverlay.Vertices().empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Shader* aCurrent = nullptr;
  const std::size_t aQuads = mOverlay.Vertices().size() / 4;
  const std::size_t aFirst = g.StreamQuads(g.mScreenVertices, g.mScreenVaos, mOverlay.Vertices().data(), aQuads);
  for (const Draw2D::Batch& b : mOverlay.Batches()) {
    if (b.mIndexCount == 0) continue;
    if (b.mClipped) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = static_cast<int>(std::floor(b.mClip.x)), y0 = static_cast<int>(std::floor(b.mClip.y));
      const int x1 = static_cast<int>(std::ceil(b.mClip.XMax())), y1 = static_cast<int>(std::ceil(b.mClip.YMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    Shader* aWanted = &g.mScreen;
    if (b.mTexture->GetFormat() == Texture::Format::R8) aWanted = &g.mScreenText;
    else if (b.mRadial) aWanted = &g.mScreenRadial;
    else if (b.mTexture == Texture::White().get()) aWanted = &g.mScreenPlain;  // white: no picture to fetch
    if (aWanted != aCurrent) {
      aWanted->Use();
      aWanted->Set("uScreen", Vec2{static_cast<float>(w), static_cast<float>(h)});
      aWanted->Set("uTexture", 0);
      aCurrent = aWanted;
    }
    b.mTexture->Bind(0);
    glDrawElements(GL_TRIANGLES, b.mIndexCount, GL_UNSIGNED_INT, PatternAt(aFirst * 6 + b.mFirstIndex));
    ++mStats.mDrawCalls;
    mStats.mTriangles += b.mIndexCount / 3;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

namespace {

enum class WarmProgram { Mesh, MeshPlain, Quad, Text, Screen, ScreenPlain, ScreenRadial, ScreenText };
enum class WarmBlend { Off, Alpha, Additive, Overlay };
/// One drawing state of the renderer's passes, as the driver tells them apart.
struct WarmState {
  WarmProgram mProgram;
  WarmBlend mBlend;
  bool mDepthTest, mDepthWrite;
  bool mCull = false;
};
// Every state the passes draw with (DrawCamera, DrawMeshes, DrawQuads, DrawOverlay): keep in step.
constexpr WarmState kWarmStates[] = {
    {WarmProgram::Mesh, WarmBlend::Off, true, true, true},          // solid meshes
    {WarmProgram::Mesh, WarmBlend::Alpha, true, false, true},       // see-through meshes
    {WarmProgram::Mesh, WarmBlend::Additive, true, false, true},    // glowing see-through meshes
    {WarmProgram::Mesh, WarmBlend::Off, true, true},                // the same, double-sided
    {WarmProgram::Mesh, WarmBlend::Alpha, true, false},
    {WarmProgram::Mesh, WarmBlend::Additive, true, false},
    {WarmProgram::MeshPlain, WarmBlend::Off, true, true, true},  // the same without a texture
    {WarmProgram::MeshPlain, WarmBlend::Alpha, true, false, true},
    {WarmProgram::MeshPlain, WarmBlend::Additive, true, false, true},
    {WarmProgram::MeshPlain, WarmBlend::Off, true, true},
    {WarmProgram::MeshPlain, WarmBlend::Alpha, true, false},
    {WarmProgram::MeshPlain, WarmBlend::Additive, true, false},
    {WarmProgram::Quad, WarmBlend::Alpha, true, false},        // shadows, particles
    {WarmProgram::Quad, WarmBlend::Additive, true, false},     // additive particles
    {WarmProgram::Text, WarmBlend::Alpha, true, false},        // world labels
    {WarmProgram::Text, WarmBlend::Alpha, false, false},       // labels always on top
    {WarmProgram::Screen, WarmBlend::Overlay, false, false},   // the overlay's pictures
    {WarmProgram::ScreenPlain, WarmBlend::Overlay, false, false},   // its plain quads
    {WarmProgram::ScreenRadial, WarmBlend::Overlay, false, false},  // its radial fills
    {WarmProgram::ScreenText, WarmBlend::Overlay, false, false},  // the overlay's text
};

/// The GL settings a warm-up step changes, read before and put back after.
struct SavedGlState {
  GLint mProgram = 0, mVertexArray = 0, mArrayBuffer = 0, mActiveTexture = 0, mTexture = 0;
  GLint mBlendSrcRgb = 0, mBlendDstRgb = 0, mBlendSrcAlpha = 0, mBlendDstAlpha = 0, mDepthFunc = 0;
  GLboolean mBlend = GL_FALSE, mDepthTest = GL_FALSE, mDepthWrite = GL_TRUE, mCull = GL_FALSE;

  void Read() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &mProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &mVertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &mArrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &mActiveTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &mTexture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &mBlendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &mBlendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &mBlendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &mBlendDstAlpha);
    glGetIntegerv(GL_DEPTH_FUNC, &mDepthFunc);
    mBlend = glIsEnabled(GL_BLEND);
    mDepthTest = glIsEnabled(GL_DEPTH_TEST);
    mCull = glIsEnabled(GL_CULL_FACE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mDepthWrite);
  }
  void Restore() const {
    glUseProgram(static_cast<GLuint>(mProgram));
    glBindVertexArray(static_cast<GLuint>(mVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(mArrayBuffer));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mTexture));
    glActiveTexture(static_cast<GLenum>(mActiveTexture));
    glBlendFuncSeparate(static_cast<GLenum>(mBlendSrcRgb), static_cast<GLenum>(mBlendDstRgb),
                        static_cast<GLenum>(mBlendSrcAlpha), static_cast<GLenum>(mBlendDstAlpha));
    glDepthFunc(static_cast<GLenum>(mDepthFunc));
    if (mBlend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    if (mDepthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (mCull) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    glDepthMask(mDepthWrite);
  }
};

}  // namespace

bool Renderer::WarmUpStep() {
  constexpr int kStates = static_cast<int>(std::size(kWarmStates));
  if (!mReady || mWarmUpNext < 0 || mWarmUpNext >= kStates) {
    mWarmUpNext = -1;
    return false;
  }
  Gl& g = *mGl;
  const WarmState& st = kWarmStates[mWarmUpNext];
  if (++mWarmUpNext == kStates) mWarmUpNext = -1;
  SavedGlState aSaved;
  aSaved.Read();

  switch (st.mBlend) {
    case WarmBlend::Off: glDisable(GL_BLEND); break;
    case WarmBlend::Alpha: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case WarmBlend::Additive: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case WarmBlend::Overlay:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  if (st.mDepthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(st.mDepthWrite ? GL_TRUE : GL_FALSE);
  if (st.mCull) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  const bool aOneChannel = st.mProgram == WarmProgram::Text || st.mProgram == WarmProgram::ScreenText;
  if (aOneChannel && !g.mWarmUpR8) {
    g.mWarmUpR8 = Texture::FromPixels("warm-up r8", 2, 2, Texture::Format::R8, std::vector<uint8_t>(4, 0), false);
    g.mWarmUpR8->SetRepeat(false);
  }
  (aOneChannel ? g.mWarmUpR8 : Texture::White())->Bind(0);

  // Every draw below has no area: its corners coincide (a mesh gets a zero model matrix), so no
  // pixel is touched, while the driver still readies the state for it.
  switch (st.mProgram) {
    case WarmProgram::Mesh:
    case WarmProgram::MeshPlain: {
      (st.mProgram == WarmProgram::Mesh ? g.mMesh : g.mMeshPlain).Use();
      static const std::shared_ptr<Mesh> aQuad = Mesh::Get("quad");
      const InstanceData aNone{};
      DrawInstances(*aQuad, g.mInstances.Append(&aNone, 1), 1);
      break;
    }
    case WarmProgram::Quad:
    case WarmProgram::Text: {
      (st.mProgram == WarmProgram::Quad ? g.mQuad : g.mText).Use();
      const QuadVertex aCorner{0, 0, 0, 0, 0, 0, 0};
      const QuadVertex aCorners[4] = {aCorner, aCorner, aCorner, aCorner};
      const std::size_t aFirst = g.StreamQuads(g.mQuads, g.mQuadVaos, aCorners, 1);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, PatternAt(aFirst * 6));
      break;
    }
    case WarmProgram::Screen:
    case WarmProgram::ScreenPlain:
    case WarmProgram::ScreenRadial:
    case WarmProgram::ScreenText: {
      Shader* aPrograms[] = {&g.mScreen, &g.mScreenPlain, &g.mScreenRadial, &g.mScreenText};
      aPrograms[static_cast<int>(st.mProgram) - static_cast<int>(WarmProgram::Screen)]->Use();
      const Draw2D::Vertex aCorner{};
      const Draw2D::Vertex aCorners[4] = {aCorner, aCorner, aCorner, aCorner};
      const std::size_t aFirst = g.StreamQuads(g.mScreenVertices, g.mScreenVaos, aCorners, 1);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, PatternAt(aFirst * 6));
      break;
    }
  }
  aSaved.Restore();
  return true;
}

std::vector<Renderer::MeshTally> Renderer::TrianglesByMesh() const {
  std::vector<MeshTally> aOut;
  for (const DrawnBatch& b : mDrawn) {
    auto it = std::find_if(aOut.begin(), aOut.end(), [&](const MeshTally& t) { return t.mMesh == b.mMesh->Name(); });
    if (it == aOut.end()) it = aOut.insert(aOut.end(), MeshTally{b.mMesh->Name(), 0, 0});
    it->mInstances += b.mInstances;
    it->mTriangles += b.mMesh->IndexCount() / 3 * b.mInstances;
  }
  std::stable_sort(aOut.begin(), aOut.end(), [](const MeshTally& a, const MeshTally& b) { return a.mTriangles > b.mTriangles; });
  return aOut;
}

// Blocks until GL has carried out all commands issued so far.
void Renderer::Finish() {
  if (mReady) glFinish();
}

// Reads the back buffer, so call it after DrawFrame and before presenting, as a swap leaves that
// buffer's contents undefined.
bool Renderer::ReadPixels(std::vector<uint8_t>& pOut, int& pWidth, int& pHeight) {
  if (!mReady) return false;
  pWidth = Screen::Width();
  pHeight = Screen::Height();
  std::vector<uint8_t> aRaw(static_cast<std::size_t>(pWidth) * pHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, pWidth, pHeight, GL_RGBA, GL_UNSIGNED_BYTE, aRaw.data());
  pOut.resize(aRaw.size());
  const std::size_t aRow = static_cast<std::size_t>(pWidth) * 4;
  // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
  // comes from raw row 2.
  for (int y = 0; y < pHeight; ++y)
    std::copy(aRaw.begin() + static_cast<std::ptrdiff_t>(aRow * (pHeight - 1 - y)),
              aRaw.begin() + static_cast<std::ptrdiff_t>(aRow * (pHeight - y)), pOut.begin() + static_cast<std::ptrdiff_t>(aRow * y));
  // Blending leaves assorted alpha values in the frame, which would make the saved picture
  // see-through.
  for (std::size_t i = 3; i < pOut.size(); i += 4) pOut[i] = 255;
  return true;
}

// Draws a fresh frame without presenting it. Returns false when the renderer is not ready or the
// file cannot be written.
bool Renderer::SaveScreenshot(Scene& pScene, const std::string& pPath) {
  if (!mReady) {
    fmt::print(stderr, "vexhurl: no screenshot without a window\n");
    return false;
  }
  DrawFrame(pScene);
  std::vector<uint8_t> aPixels;
  int w = 0, h = 0;
  if (!ReadPixels(aPixels, w, h)) return false;
  if (!stbi_write_png(pPath.c_str(), w, h, 4, aPixels.data(), w * 4)) {
    fmt::print(stderr, "vexhurl: cannot write the screenshot \"{}\"\n", pPath);
    return false;
  }
  return true;
}

}  // namespace vx
