#pragma once
// Renderer: draws the active scene every frame (the last phase of the frame loop): for each
// running camera, by depth, solid meshes in instanced batches (one draw per mesh and material),
// blob shadows, see-through meshes far to near, particles and 3D labels; then the screen overlay
// (the UI), then presents the frame. It draws nothing until Initialise() has a GL context.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/render/OverlayPainter.h"
#include "platform/runtime/Engine.h"

namespace vx {

class Camera;

class Renderer : public FrameSystem {
 public:
  struct Stats {
    int mDrawCalls = 0;
    int mTriangles = 0;
    int mMeshInstances = 0;
    int mCameras = 0;
  };
  /// What one mesh cost in the last frame, over every camera and pass.
  struct MeshTally {
    std::string mMesh;
    int mInstances = 0;
    int mTriangles = 0;
  };

  static Renderer& Instance();

  /// Makes the GL objects; needs the window's context current. False with a message otherwise.
  bool Initialise();
  /// Forgets every GL object (call before the context goes away).
  void Shutdown();
  bool Ready() const { return mReady; }

  /// Draws pScene and presents it (FrameSystem; the engine skips it when headless).
  void Render(Scene& pScene) override;
  /// Draws pScene into the back buffer without presenting it.
  void DrawFrame(Scene& pScene);
  /// The back buffer's pixels, rows from the top, RGBA8.
  bool ReadPixels(std::vector<uint8_t>& pOut, int& pWidth, int& pHeight);
  /// Draws pScene again and writes the back buffer as a PNG. False with a message on failure.
  bool SaveScreenshot(Scene& pScene, const std::string& pPath);
  /// Waits until GL has finished drawing (benchmarks time whole frames with it).
  void Finish();

  void AddOverlay(OverlayPainter& pPainter);
  void RemoveOverlay(OverlayPainter& pPainter);
  /// Counts of the last drawn frame.
  const Stats& LastFrame() const { return mStats; }
  /// The last frame's mesh triangles by mesh name, most first (where a frame's triangles come from).
  std::vector<MeshTally> TrianglesByMesh() const;
  /// Distance fog toward the background colour: world units at which it reaches about 63%.
  void SetFogDistance(float pDistance) { mFogDistance = pDistance; }

  /// Asks for the warm-up: after each presented frame from the one after the next, one drawing
  /// state (see WarmUpStep) until all are done. For a quiet screen (the splash) ahead of a busy
  /// one: a software driver builds code for each state the first time it draws with it, 20-40 ms
  /// each, which would otherwise all fall on the busy screen's first frame.
  void WarmUpSoon() {
    mWarmUpNext = 0;
    mWarmUpWait = true;
  }
  /// Draws nothing, with one more of the states the renderer's passes use (program, blending,
  /// depth, kind of texture), so that the driver prepares it now; every GL setting it touches is
  /// put back. False, doing nothing, when there is no context or every state has been drawn.
  bool WarmUpStep();
  /// True from WarmUpSoon until the last state has been drawn.
  bool WarmingUp() const { return mWarmUpNext >= 0; }

 private:
  struct InstanceData {
    float mModel[16];
    float mTint[4];
  };
  struct Item {
    class Mesh* mMesh;
    class Material* mMaterial;
    float mDepth;
    uint32_t mInstance;
    bool mBackdrop;
  };
  /// World radius beyond which a solid mesh counts as backdrop and is drawn after the rest.
  static constexpr float kBackdropRadius = 10.0f;
  struct QuadVertex {
    float x, y, z, u, v;
    uint32_t mColor;
    float mThreshold;
  };

  void DrawCamera(Scene& pScene, Camera& pCamera, bool pFirst);
  void DrawMeshes(const Camera& pCamera, bool pTransparent);
  /// Draws pCount instances of pMesh, the first at instance pFirst of this frame's instance buffer.
  void DrawInstances(class Mesh& pMesh, std::size_t pFirst, int pCount);
  /// Takes the mesh program pMaterial needs (with a texture or without; the camera's settings go
  /// with it when it changes) and sets its uniforms, texture, culling and blending.
  void SetMaterial(const class Material& pMaterial, bool pTransparent);
  /// Draws pQuads with pProgram (world quads or world text), which is taken only when there is
  /// something to draw: a program no frame has needed yet is not built.
  void DrawQuads(class Shader& pProgram, const struct Mat4& pViewProjection, const std::vector<QuadVertex>& pQuads,
                 class Texture* pTexture, bool pAdditive, bool pDepthTest);
  void BuildShadows();
  void BuildParticles(const Camera& pCamera);
  void BuildLabels(const Camera& pCamera, bool pOnTop);
  void DrawOverlay();
  /// Point the bound vertex array's attributes at vertices from byte pBase of the bound buffer.
  static void PointQuadAttributes(std::size_t pBase);
  static void PointScreenAttributes(std::size_t pBase);
  /// Points the mesh attributes 3-7 (model matrix, tint, one per instance) at instances from byte
  /// pBase of the bound buffer.
  static void PointInstanceAttributes(std::size_t pBase);
  void PushQuad(std::vector<QuadVertex>& pOut, const Vec3 pCorners[4], const float pUv[4], uint32_t pColor, float pThreshold);

  bool mReady = false;
  int mWarmUpNext = -1;  // the next warm-up state; -1 when none is asked for
  bool mWarmUpWait = false;  // the next presented frame goes without a warm-up step
  Stats mStats;
  float mFogDistance = 0;
  std::vector<OverlayPainter*> mOverlays;
  Draw2D mOverlay;

  std::vector<Camera*> mCameras;
  std::vector<Item> mItems;
  std::vector<InstanceData> mInstances;
  std::vector<InstanceData> mRun;
  struct DrawnBatch {
    const class Mesh* mMesh;
    int mInstances;
  };
  std::vector<DrawnBatch> mDrawn;  // this frame's mesh batches, for TrianglesByMesh
  std::vector<QuadVertex> mQuads, mAdditiveQuads;
  std::vector<uint32_t> mQuadIndices;
  struct Gl;
  Gl* mGl = nullptr;
};

}  // namespace vx
