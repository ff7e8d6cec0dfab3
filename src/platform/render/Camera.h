#pragma once
// Camera: a view into the scene from its object's transform. It looks along the transform's
// forward (+z) with the transform's up (+y) up the screen and right (+x) to the right. The camera
// on an object tagged "MainCamera" is the main one; screen points are pixels from the lower left.
#include "platform/io/FieldTable.h"
#include "platform/render/Mat4.h"
#include "platform/render/Rect.h"
#include "platform/runtime/Component.h"

namespace vx {

struct Ray {
  Vec3 mOrigin;
  Vec3 mDirection;  ///< unit length
  Vec3 GetPoint(float pDistance) const { return mOrigin + mDirection * pDistance; }
};

class Camera : public Component {
 public:
  /// The first running camera whose object is tagged "MainCamera", or nullptr.
  static Camera* Main();
  /// Every running camera, in the order they became active.
  static const std::vector<Camera*>& AllCameras();

  void OnEnable() override;
  void OnDisable() override;

  float FieldOfView() const { return mFieldOfView; }
  /// The vertical field of view drawn, degrees: mFieldOfView, widened on a portrait viewport so
  /// that the horizontal view is that of a square one.
  float ViewFieldOfView() const;
  void SetFieldOfView(float pDegrees) { mFieldOfView = pDegrees; }
  /// Width over height of the camera's part of the screen.
  float Aspect() const;
  /// The camera's part of the screen in pixels.
  Rect PixelRect() const;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  /// A ray from the camera through a screen point (pixels from the lower left of the screen).
  Ray ScreenPointToRay(Vec2 pScreen) const;
  /// Pixels from the lower left of the screen; z is the distance in front of the camera
  /// (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 pWorld) const;
  /// Whether a sphere in world space is at least partly inside the camera's view.
  bool SeesSphere(Vec3 pCentre, float pRadius) const;

  static void DescribeFields(FieldTable<Camera>& t) {
    t.Field("mFieldOfView", &Camera::mFieldOfView)
        .Field("mNear", &Camera::mNear)
        .Field("mFar", &Camera::mFar)
        .Field("mDepth", &Camera::mDepth)
        .Field("mViewport", &Camera::mViewport)
        .Field("mViewportSize", &Camera::mViewportSize)
        .Field("mClearColor", &Camera::mClearColor)
        .Field("mUseSceneBackground", &Camera::mUseSceneBackground)
        .Field("mClearDepthOnly", &Camera::mClearDepthOnly)
        .Field("mOrthographic", &Camera::mOrthographic)
        .Field("mOrthographicSize", &Camera::mOrthographicSize);
  }

  float mFieldOfView = 60;     ///< vertical, degrees
  float mNear = 0.1f;          ///< world units
  float mFar = 200;
  int mDepth = 0;              ///< cameras draw from low to high depth
  Vec2 mViewport{0, 0};        ///< lower-left corner of the camera's part of the screen, as fractions
  Vec2 mViewportSize{1, 1};    ///< width and height as fractions of the screen
  Color mClearColor{0.45f, 0.62f, 0.85f, 1};
  bool mUseSceneBackground = true;  ///< clear to the scene's background colour instead of mClearColor
  bool mClearDepthOnly = false;     ///< draw over what earlier cameras drew
  bool mOrthographic = false;
  float mOrthographicSize = 5;      ///< half the view height in world units
};

}  // namespace vx
