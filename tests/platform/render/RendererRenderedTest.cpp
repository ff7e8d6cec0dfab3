#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Draw2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayPainter.h"
#include "platform/render/Screen.h"
#include "support/RenderedFixture.h"

namespace vx::test {

class RendererRendered : public RenderedFixture {
 protected:
  Camera& AddCamera(Vec3 pPosition, Vec3 pEuler) {
    SceneObject& o = GetScene().CreateObject("Camera");
    o.SetTag("MainCamera");
    o.GetTransform().SetLocalPosition(pPosition);
    o.GetTransform().SetLocalEulerAngles(pEuler);
    return o.AddComponent<Camera>();
  }
  /// Two cameras side by side, each drawing half the screen, looking along +z from z = pZ: the left
  /// one at x = 0, the right one (drawn second) at x = 100.
  std::pair<Camera*, Camera*> AddSideBySideCameras(float pZ) {
    Camera& aLeft = AddCamera({0, 0, pZ}, {0, 0, 0});
    aLeft.mViewportSize = {0.5f, 1};
    Camera& aRight = AddCamera({100, 0, pZ}, {0, 0, 0});
    aRight.mViewport = {0.5f, 0};
    aRight.mViewportSize = {0.5f, 1};
    aRight.mDepth = 1;
    return {&aLeft, &aRight};
  }
  /// A 2x2 red picture.
  static TexturePtr RedPicture(const char* pName) {
    std::vector<uint8_t> aPixels;
    for (int i = 0; i < 4; ++i) aPixels.insert(aPixels.end(), {255, 0, 0, 255});
    return Texture::FromPixels(pName, 2, 2, Texture::Format::Rgba8, std::move(aPixels), false);
  }
  MeshRenderer& AddMesh(const char* pMesh, const char* pMaterial, Color pColor, Vec3 pPosition, bool pLit = false) {
    SceneObject& o = GetScene().CreateObject(pMesh);
    o.GetTransform().SetLocalPosition(pPosition);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mMesh = Mesh::Get(pMesh);
    r.mMaterial = Material::GetOrCreate(pMaterial);
    r.mMaterial->mColor = pColor;
    r.mMaterial->mLit = pLit;
    return r;
  }
};

TEST_F(RendererRendered, RedBoxBeforeBlueBackground) {
  GetScene().GetSettings().mBackground = {0, 0, 1, 1};
  AddCamera({0, 0, -5}, {0, 0, 0});
  AddMesh("box", "Red", {1, 0, 0, 1}, {0, 0, 0});
  Draw();
  EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), 255, 0, 0)) << At(kWidth / 2, kHeight / 2).r;
  EXPECT_TRUE(Near(At(5, 5), 0, 0, 255));
  EXPECT_TRUE(Near(At(kWidth - 5, kHeight - 5), 0, 0, 255));
  // Only the box counts as a draw call; filling the background does not.
  EXPECT_EQ(Renderer::Instance().LastFrame().mDrawCalls, 1);
}

TEST_F(RendererRendered, ObjectRightOfTheCameraAppearsOnTheRight) {
  // The camera looks along +z with +x to the right of the screen; a camera turned to look along
  // -x (yaw -90) has +z on its right.
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  AddCamera({6, 0, 0}, {0, -90, 0});
  AddMesh("sphere", "Green", {0, 1, 0, 1}, {0, 0, 2});
  Draw();
  // The sphere is 6 units ahead of the camera and 2 to its right, at the same height, so it lies
  // right of centre on the middle row. The mirrored spot on the left must stay background.
  EXPECT_TRUE(Near(At(kWidth * 3 / 4 - 8, kHeight / 2), 0, 255, 0));
  EXPECT_TRUE(Near(At(kWidth / 4, kHeight / 2), 0, 0, 0));
}

TEST_F(RendererRendered, SunLitFaceIsBrighterThanTheShadedFace) {
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  GetScene().GetSettings().mAmbient = {0.2f, 0.2f, 0.2f, 1};
  // From 6 up and 6 back, a 45 degree pitch aims at the origin, so both the top and the front of
  // the box are in view.
  AddCamera({0, 6, -6}, {45, 0, 0});
  SceneObject& aSun = GetScene().CreateObject("Sun");
  aSun.GetTransform().SetLocalEulerAngles({90, 0, 0});  // shining straight down
  aSun.AddComponent<DirectionalLight>();
  AddMesh("box", "Grey", {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0}, true);
  Draw();
  Camera* c = Camera::Main();
  // The sample points are projected through the camera, so they stay on their faces if the picture
  // size changes. The first is on the top, facing the sun; the second is on the front, which the
  // vertical light only grazes.
  const Vec3 aTop = c->WorldToScreenPoint({0, 0.5f, 0});
  const Vec3 aFront = c->WorldToScreenPoint({0, -0.2f, -0.5f});
  const Pixel aLit = At(static_cast<int>(aTop.x), static_cast<int>(aTop.y));
  const Pixel aShaded = At(static_cast<int>(aFront.x), static_cast<int>(aFront.y));
  EXPECT_GT(aLit.r, aShaded.r + 60);
  EXPECT_GT(aShaded.r, 20);  // ambient keeps the shaded side visible
}

TEST_F(RendererRendered, SharedMaterialsDrawInOneInstancedCall) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  // The boxes stand at x = -4, -2, 0, 2 and 4. Sharing mesh and material they make one call; the
  // sphere has the same material but another mesh and needs a second, giving 2 calls for 6
  // instances.
  for (int i = 0; i < 5; ++i) AddMesh("box", "Team", {0.2f, 0.4f, 1, 1}, {-4.0f + 2.0f * i, 0, 0});
  AddMesh("sphere", "Team", {0.2f, 0.4f, 1, 1}, {0, 2, 0});
  Draw();
  EXPECT_EQ(Renderer::Instance().LastFrame().mDrawCalls, 2);
  EXPECT_EQ(Renderer::Instance().LastFrame().mMeshInstances, 6);
}

TEST_F(RendererRendered, TrianglesAreCountedByMeshMostFirst) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  for (int i = 0; i < 3; ++i) AddMesh("box", "Wall", {1, 1, 1, 1}, {-3.0f + 3.0f * i, 0, 0});
  AddMesh("box", "Trim", {1, 0, 0, 1}, {0, 2, 0});  // another material: another batch, the same mesh
  AddMesh("sphere:8:6", "Ball", {1, 1, 0, 1}, {0, -2, 0});
  AddMesh("sphere:8:6", "Ball", {1, 1, 0, 1}, {0, 0, -30});  // behind the camera: not drawn, not counted
  Draw();
  const std::vector<Renderer::MeshTally> t = Renderer::Instance().TrianglesByMesh();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].mMesh, "sphere:8:6");
  EXPECT_EQ(t[0].mInstances, 1);
  EXPECT_EQ(t[0].mTriangles, 96);
  EXPECT_EQ(t[1].mMesh, "box");
  EXPECT_EQ(t[1].mInstances, 4);
  EXPECT_EQ(t[1].mTriangles, 48);
  EXPECT_EQ(Renderer::Instance().LastFrame().mTriangles, 96 + 48);
}

// A round shape only a few pixels across at its thinnest is drawn with its coarser mesh, where it
// stands; the same shape drawn larger keeps its own.
TEST_F(RendererRendered, RoundShapesAFewPixelsAcrossAreDrawnWithFewerTriangles) {
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  Camera& aCamera = AddCamera({0, 0, -10}, {0, 0, 0});
  // A unit stands about 20 pixels across here.
  struct Case {
    const char* mWhat;
    const char* mMesh;
    Vec3 mAt, mScale;
  };
  const Case kCases[] = {
      {"large", "sphere:10:8", {-3, 0, 0}, {1, 1, 1}},            // about 10 pixels in radius
      {"small", "sphere:10:8", {0, 0, 0}, {0.5f, 0.5f, 0.5f}},    // about 5
      {"flat", "sphere:10:8", {2, 0, 0}, {1, 0.5f, 0.5f}},        // thin across two axes: drawn as small
      {"capsule", "capsule:10:2", {4, 0, 0}, {0.5f, 0.5f, 0.5f}},  // 10 pixels long, 5 in radius
      {"long capsule", "capsule:10:2", {-5, 0, 0}, {1, 1, 1}},    // 10 pixels in radius
  };
  for (const Case& c : kCases) AddMesh(c.mMesh, "Round", {1, 1, 1, 1}, c.mAt).GetTransform().SetLocalScale(c.mScale);
  Draw();
  std::map<std::string, int> aDrawn;
  for (const Renderer::MeshTally& t : Renderer::Instance().TrianglesByMesh()) aDrawn[t.mMesh] = t.mInstances;
  const std::map<std::string, int> aWant = {{"sphere:10:8", 1}, {"sphere:6:4", 2}, {"capsule:10:2", 1}, {"capsule:6:2", 1}};
  EXPECT_EQ(aDrawn, aWant);
  for (const Case& c : kCases) {
    const Vec3 p = aCamera.WorldToScreenPoint(c.mAt);
    EXPECT_TRUE(Near(At(static_cast<int>(p.x), static_cast<int>(p.y)), 255, 255, 255)) << c.mWhat << " is not where it stands";
  }
}

TEST_F(RendererRendered, EachCameraDrawsItsOwnPartOfTheFrame) {
  // Two cameras side by side, each seeing one box: the second camera's meshes, shadows and
  // see-through things follow the first's in the frame's buffers and must still be its own.
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  AddSideBySideCameras(-5);
  AddMesh("box", "Red", {1, 0, 0, 1}, {0, 0, 0});
  AddMesh("box", "Blue", {0, 0, 1, 1}, {100, 0, 0});
  MeshRenderer& aGlass = AddMesh("quad", "Glass", {0, 1, 0, 0.5f}, {100, 1.2f, -1});
  aGlass.mMaterial->mTransparent = true;
  Draw();
  EXPECT_TRUE(Near(At(kWidth / 4, kHeight / 2), 255, 0, 0));
  EXPECT_TRUE(Near(At(kWidth * 3 / 4, kHeight / 2), 0, 0, 255));
  const Pixel g = At(kWidth * 3 / 4, kHeight / 2 + 40);  // the glass over the black background
  EXPECT_TRUE(Near(g, 0, 128, 0)) << g.r << " " << g.g << " " << g.b;
  EXPECT_TRUE(Near(At(kWidth / 4, kHeight / 2 + 40), 0, 0, 0));
}

// Materials with a texture and without are drawn by two programs; each camera's view must reach
// both, whichever the camera takes first.
TEST_F(RendererRendered, TexturedAndPlainMaterialsEachFollowEveryCamera) {
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  const TexturePtr aRed = RedPicture("test red picture");
  const auto [aLeft, aRight] = AddSideBySideCameras(-6);
  for (float x : {0.0f, 100.0f}) {
    AddMesh("box", "Plain green", {0, 1, 0, 1}, {x - 1, 0, 0});
    MeshRenderer& aPicture = AddMesh("box", "Red picture", {1, 1, 1, 1}, {x + 1, 0, 0});
    aPicture.mMaterial->mTexture = aRed;
  }
  Draw();
  struct Case {
    const char* mWhat;
    Camera* mCamera;
    Vec3 mPoint;
    Pixel mWant;
  };
  const Case kCases[] = {
      {"left camera, plain box", aLeft, {-1, 0, -0.5f}, {0, 255, 0}},
      {"left camera, textured box", aLeft, {1, 0, -0.5f}, {255, 0, 0}},
      {"right camera, plain box", aRight, {99, 0, -0.5f}, {0, 255, 0}},
      {"right camera, textured box", aRight, {101, 0, -0.5f}, {255, 0, 0}},
  };
  for (const Case& c : kCases) {
    const Vec3 p = c.mCamera->WorldToScreenPoint(c.mPoint);
    const Pixel aGot = At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(Near(aGot, c.mWant.r, c.mWant.g, c.mWant.b)) << c.mWhat << ": " << aGot.r << " " << aGot.g << " " << aGot.b;
  }
}

// A renderer's tint multiplies its material's colour, on plain and textured materials alike, and
// renderers sharing a material each keep their own tint.
TEST_F(RendererRendered, ARenderersTintMultipliesItsMaterialsColour) {
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  Camera& aCamera = AddCamera({0, 0, -10}, {0, 0, 0});
  const TexturePtr aRed = RedPicture("test tinted red picture");
  struct Case {
    const char* mWhat;
    const char* mMaterial;
    bool mTextured;
    Color mColor, mTint;
    Vec3 mAt;
    Pixel mWant;
  };
  const Case kCases[] = {
      {"plain, untinted", "Tinted plain", false, {1, 0.5f, 1, 1}, Color::White(), {-3, 1.5f, 0}, {255, 128, 255}},
      {"plain, tinted", "Tinted plain", false, {1, 0.5f, 1, 1}, {0.5f, 1, 1, 1}, {0, 1.5f, 0}, {128, 128, 255}},
      {"plain, tinted otherwise", "Tinted plain", false, {1, 0.5f, 1, 1}, {1, 1, 0, 1}, {3, 1.5f, 0}, {255, 128, 0}},
      {"textured, untinted", "Tinted picture", true, {0.5f, 1, 1, 1}, Color::White(), {-3, -1.5f, 0}, {128, 0, 0}},
      {"textured, tinted", "Tinted picture", true, {0.5f, 1, 1, 1}, {0.5f, 1, 1, 1}, {0, -1.5f, 0}, {64, 0, 0}},
  };
  for (const Case& c : kCases) {
    MeshRenderer& r = AddMesh("box", c.mMaterial, c.mColor, c.mAt);
    if (c.mTextured) r.mMaterial->mTexture = aRed;
    r.mTint = c.mTint;
  }
  Draw();
  for (const Case& c : kCases) {
    const Vec3 p = aCamera.WorldToScreenPoint(c.mAt);
    const Pixel aGot = At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(Near(aGot, c.mWant.r, c.mWant.g, c.mWant.b)) << c.mWhat << ": " << aGot.r << " " << aGot.g << " " << aGot.b;
  }
}

namespace {
/// Paints what a test puts in mPaint into the overlay.
struct TestOverlay : OverlayPainter {
  std::function<void(Draw2D&)> mPaint;
  void Paint(Draw2D& pList) override { mPaint(pList); }
};
}  // namespace

// The overlay draws plain quads, pictures and radial fills with programs of their own: each kind
// must still come out as it is painted, wherever it falls among the others.
TEST_F(RendererRendered, OverlayDrawsPlainQuadsPicturesAndRadialFillsEachAsPainted) {
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  const TexturePtr aRed = RedPicture("test red");
  TestOverlay aOverlay;
  aOverlay.mPaint = [&](Draw2D& d) {
    d.FillRect({10, 10, 60, 60}, {0, 1, 0, 1}, 8);                                   // plain, rounded
    d.DrawImage({90, 10, 60, 60}, aRed, Color::White());                             // a picture
    d.DrawImage({170, 10, 60, 60}, nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}, 0, 0.5f);   // right half, clockwise from the top
    d.DrawImage({250, 10, 60, 60}, aRed, {1, 1, 0, 1}, {0, 0, 1, 1}, 0, 0.5f, 0, false);  // left half of a picture
    d.FillRect({10, 90, 60, 60}, {1, 1, 1, 1});                                      // plain again after them
  };
  Renderer::Instance().AddOverlay(aOverlay);
  Draw();
  Renderer::Instance().RemoveOverlay(aOverlay);
  struct Case {
    const char* mWhat;
    int x, y;
    Pixel mWant;
  };
  const Case kCases[] = {
      {"plain quad", 40, 40, {0, 255, 0}},
      {"plain quad's rounded corner", 11, 11, {0, 0, 0}},
      {"picture", 120, 40, {255, 0, 0}},
      {"radial fill, filled half", 215, 40, {0, 0, 255}},
      {"radial fill, empty half", 185, 40, {0, 0, 0}},
      {"radial picture, filled half", 265, 40, {255, 0, 0}},
      {"radial picture, empty half", 295, 40, {0, 0, 0}},
      {"plain quad after them", 40, 120, {255, 255, 255}},
  };
  for (const Case& c : kCases) {
    const Pixel p = At(c.x, c.y);
    EXPECT_TRUE(Near(p, c.mWant.r, c.mWant.g, c.mWant.b)) << c.mWhat << ": " << p.r << " " << p.g << " " << p.b;
  }
}

// Each frame streams its instances and quads into one of two buffers in turn, and every mesh has an
// array over each: a still scene must draw the same pixels frame after frame, every object where
// it stands (batches after the first start further into the instances).
TEST_F(RendererRendered, AStillSceneDrawsTheSameEveryFrameWithEachObjectWhereItIs) {
  GetScene().GetSettings().mBackground = {0, 0, 0, 1};
  Camera& aCamera = AddCamera({0, 0, -10}, {0, 0, 0});
  struct Thing {
    const char* mMesh;
    const char* mMaterial;
    Color mColor;
    Vec3 mAt;
  };
  const Thing kThings[] = {
      {"box", "Red", {1, 0, 0, 1}, {-4, 1.5f, 0}},         {"box", "Green", {0, 1, 0, 1}, {-1.5f, 1.5f, 0}},
      {"box", "Red", {1, 0, 0, 1}, {1, 1.5f, 0}},          {"sphere", "Blue", {0, 0, 1, 1}, {3.5f, 1.5f, 0}},
      {"sphere", "Green", {0, 1, 0, 1}, {-4, -1.5f, 0}},   {"cylinder", "Blue", {0, 0, 1, 1}, {-1.5f, -1.5f, 0}},
      {"box", "Blue", {0, 0, 1, 1}, {1, -1.5f, 0}},        {"sphere", "Red", {1, 0, 0, 1}, {3.5f, -1.5f, 0}},
  };
  for (const Thing& t : kThings) AddMesh(t.mMesh, t.mMaterial, t.mColor, t.mAt);
  const TexturePtr aRed = RedPicture("test red");
  TestOverlay aOverlay;
  aOverlay.mPaint = [&](Draw2D& d) {
    d.FillRect({5, 5, 20, 20}, {1, 1, 1, 1});
    d.DrawImage({30, 5, 20, 20}, aRed, Color::White());
  };
  Renderer::Instance().AddOverlay(aOverlay);
  Draw();
  const std::vector<uint8_t> aFirst = mPixels;
  for (const Thing& t : kThings) {
    const Vec3 p = aCamera.WorldToScreenPoint(t.mAt);
    const Pixel c = At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(Near(c, static_cast<int>(t.mColor.r * 255), static_cast<int>(t.mColor.g * 255), static_cast<int>(t.mColor.b * 255)))
        << t.mMesh << " " << t.mMaterial << ": " << c.r << " " << c.g << " " << c.b;
  }
  EXPECT_TRUE(Near(At(15, 15), 255, 255, 255));
  EXPECT_TRUE(Near(At(40, 15), 255, 0, 0));
  for (int aFrame = 2; aFrame <= 4; ++aFrame) {
    Draw();
    EXPECT_TRUE(mPixels == aFirst) << "frame " << aFrame << " differs from the first";
  }
  Renderer::Instance().RemoveOverlay(aOverlay);
}

namespace {
/// The GL settings a warm-up draw could leave changed, as numbers.
std::vector<GLint> GlSettings() {
  std::vector<GLint> aOut;
  for (GLenum e : {GL_CURRENT_PROGRAM, GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_ACTIVE_TEXTURE, GL_BLEND_SRC_RGB,
                   GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA, GL_DEPTH_FUNC, GL_SCISSOR_BOX}) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(e, v);
    aOut.insert(aOut.end(), v, v + (e == GL_SCISSOR_BOX ? 4 : 1));
  }
  for (GLenum e : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST}) aOut.push_back(glIsEnabled(e));
  GLboolean aDepthWrite = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &aDepthWrite);
  aOut.push_back(aDepthWrite);
  for (GLenum aUnit : {GL_TEXTURE0, GL_TEXTURE3}) {
    glActiveTexture(aUnit);
    GLint t = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
    aOut.push_back(t);
  }
  glActiveTexture(static_cast<GLenum>(aOut[3]));
  return aOut;
}
}  // namespace

TEST_F(RendererRendered, WarmUpDrawsNothingAndPutsEveryGlSettingBack) {
  GetScene().GetSettings().mBackground = {0, 0, 1, 1};
  AddCamera({0, 0, -5}, {0, 0, 0});
  AddMesh("box", "Red", {1, 0, 0, 1}, {0, 0, 0});
  Draw();
  const std::vector<uint8_t> aBefore = mPixels;
  // Settings none of the passes leave behind, so that a step setting its own and not putting
  // these back shows. Two starting points: as a frame leaves GL, and these.
  for (bool aOdd : {false, true}) {
    if (aOdd) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_COLOR, GL_SRC_ALPHA);
      glDepthFunc(GL_GREATER);
      glDepthMask(GL_FALSE);
      glEnable(GL_CULL_FACE);
      glEnable(GL_SCISSOR_TEST);
      glScissor(3, 4, 5, 6);
      glActiveTexture(GL_TEXTURE3);
      glBindTexture(GL_TEXTURE_2D, 0);
      glUseProgram(0);
    }
    const std::vector<GLint> aSettings = GlSettings();
    Renderer::Instance().WarmUpSoon();
    EXPECT_TRUE(Renderer::Instance().WarmingUp());
    int aSteps = 0;
    while (Renderer::Instance().WarmUpStep()) ++aSteps;
    EXPECT_GE(aSteps, 5) << "every program of the passes at least once";
    EXPECT_FALSE(Renderer::Instance().WarmingUp());
    EXPECT_EQ(GlSettings(), aSettings) << (aOdd ? "from odd settings" : "from a frame's");
  }
  glDisable(GL_SCISSOR_TEST);
  int w = 0, h = 0;
  ASSERT_TRUE(Renderer::Instance().ReadPixels(mPixels, w, h));
  EXPECT_TRUE(mPixels == aBefore) << "a warm-up draw changed the frame";
}

TEST_F(RendererRendered, WarmUpTakesOneStateAFrameFromTheFrameAfterTheNext) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  Build();
  const int aRate = Screen::TargetFrameRate();
  Screen::SetTargetFrameRate(0);
  Renderer& r = Renderer::Instance();
  r.WarmUpSoon();
  r.Render(GetScene());  // the frame being drawn when it was asked for: no step after it
  int aFrames = 0;
  while (r.WarmingUp() && aFrames < 100) {
    r.Render(GetScene());
    ++aFrames;
  }
  Screen::SetTargetFrameRate(aRate);
  EXPECT_FALSE(r.WarmingUp());
  // As many frames as states, each drawn by WarmUpStep alone.
  r.WarmUpSoon();
  int aSteps = 0;
  while (r.WarmUpStep()) ++aSteps;
  EXPECT_EQ(aFrames, aSteps);
  // Without a context there is nothing to prepare.
  r.Shutdown();
  r.WarmUpSoon();
  EXPECT_FALSE(r.WarmUpStep());
  EXPECT_FALSE(r.WarmingUp());
}

}  // namespace vx::test
