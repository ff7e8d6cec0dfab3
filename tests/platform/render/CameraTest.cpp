#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "support/EngineFixture.h"

namespace vx::test {

class CameraTest : public EngineFixture {
 protected:
  Camera& AddCamera(Vec3 pPosition, Vec3 pEuler, const char* pTag = "MainCamera") {
    SceneObject& o = GetScene().CreateObject("Camera");
    o.SetTag(pTag);
    o.GetTransform().SetLocalPosition(pPosition);
    o.GetTransform().SetLocalEulerAngles(pEuler);
    return o.AddComponent<Camera>();
  }
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetSize(1280, 720);
  }
};

TEST_F(CameraTest, MainCameraIsTheRunningOneTaggedMainCamera) {
  AddCamera({0, 0, 0}, {}, "Untagged");
  Camera& aSide = AddCamera({0, 0, 0}, {});
  Camera& aTop = AddCamera({0, 10, 0}, {90, 0, 0});
  aTop.GetObject().SetActive(false);
  Build();
  EXPECT_EQ(Camera::Main(), &aSide);
  aSide.GetObject().SetActive(false);
  aTop.GetObject().SetActive(true);
  EXPECT_EQ(Camera::Main(), &aTop);
}

TEST_F(CameraTest, ScreenCentreRayRunsAlongTheCameraForward) {
  // The tablet pose of the main camera: (6.89, 7.37, 0), 37.8 degrees down, facing -x.
  Camera& c = AddCamera({6.89f, 7.37f, 0}, {37.8f, -90, 0});
  Build();
  const Ray r = c.ScreenPointToRay({640, 360});
  EXPECT_NEAR(Vec3::Dot(r.mDirection, c.GetTransform().Forward()), 1.0f, 1e-4);
  EXPECT_LT(r.mDirection.x, 0);
  EXPECT_LT(r.mDirection.y, 0);
  // Where it meets the floor (y = 0): straight ahead of the camera, on the court's axis.
  const float t = -r.mOrigin.y / r.mDirection.y;
  const Vec3 aHit = r.GetPoint(t);
  EXPECT_NEAR(aHit.z, 0, 1e-3);
  EXPECT_NEAR(aHit.x, 6.89f - 7.37f / std::tan(37.8f * kDegToRad), 1e-2);
}

TEST_F(CameraTest, RaysAndScreenPointsAreInverses) {
  Camera& c = AddCamera({10, 8, 0}, {40, -90, 0});
  Build();
  const struct {
    Vec2 mScreen;
  } kPoints[] = {{{100, 80}}, {{1200, 700}}, {{640, 200}}, {{3, 717}}};
  for (const auto& p : kPoints) {
    const Ray r = c.ScreenPointToRay(p.mScreen);
    const Vec3 aWorld = r.GetPoint(12.0f);
    const Vec3 s = c.WorldToScreenPoint(aWorld);
    EXPECT_NEAR(s.x, p.mScreen.x, 0.05f);
    EXPECT_NEAR(s.y, p.mScreen.y, 0.05f);
    EXPECT_GT(s.z, 0);
  }
  // Right of the screen is +z for a camera facing -x; up the screen is away from it.
  EXPECT_GT(c.WorldToScreenPoint({0, 0, 3}).x, 640);
  EXPECT_GT(c.WorldToScreenPoint({-3, 0, 0}).y, c.WorldToScreenPoint({3, 0, 0}).y);
}

TEST_F(CameraTest, RendererKnowsWhetherAnyCameraSeesIt) {
  Camera& c = AddCamera({0, 0, -10}, {});
  SceneObject& o = GetScene().CreateObject("Box");
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.mMesh = Mesh::Get("box");
  Build();
  EXPECT_TRUE(r.IsVisible());
  o.GetTransform().SetPosition({0, 0, -20});  // behind the camera
  EXPECT_FALSE(r.IsVisible());
  o.GetTransform().SetPosition({0, 0, 0});
  c.GetObject().SetActive(false);
  EXPECT_FALSE(r.IsVisible());
}

// Held upright, a phone shows what a square screen would across: a point at the edge of a square
// view's width lands on the portrait screen's edge; landscape screens keep the field of view.
TEST_F(CameraTest, PortraitScreensKeepTheWidthOfASquareView) {
  Camera& c = AddCamera({0, 0, 0}, {});
  c.SetFieldOfView(52);
  Build();
  EXPECT_FLOAT_EQ(c.ViewFieldOfView(), 52.0f);
  const float aSquareEdge = std::tan(26.0f * kDegToRad);  // x / depth at a square view's right edge
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{591, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Screen::SetSize(w, h);
    EXPECT_GT(c.ViewFieldOfView(), 52.0f);
    EXPECT_NEAR(c.WorldToScreenPoint({aSquareEdge * 10, 0, 10}).x, static_cast<float>(w), 0.5f);
  }
}

}  // namespace vx::test
