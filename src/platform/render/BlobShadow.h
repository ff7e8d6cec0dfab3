#pragma once
// BlobShadow: a soft dark disc on the ground under its object (players, balls), the cheap shadow
// of a mobile game. It shrinks and fades as the object rises above the ground.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class BlobShadow : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<BlobShadow*>& All();

  /// Where the disc lies this frame: centre on the ground, radius and opacity after height fading.
  void Placement(Vec3& pCentre, float& pRadius, float& pOpacity) const;

  static void DescribeFields(FieldTable<BlobShadow>& t) {
    t.Field("mRadius", &BlobShadow::mRadius)
        .Field("mOpacity", &BlobShadow::mOpacity)
        .Field("mGroundHeight", &BlobShadow::mGroundHeight)
        .Field("mFadeHeight", &BlobShadow::mFadeHeight)
        .Field("mOffset", &BlobShadow::mOffset);
  }

  float mRadius = 0.5f;         ///< world units, at ground level
  float mOpacity = 0.45f;       ///< 0..1 darkness at the centre
  float mGroundHeight = 0.02f;  ///< world y of the surface the shadow lies on
  float mFadeHeight = 4.0f;     ///< height above the ground at which the shadow has faded out
  Vec3 mOffset{0, 0, 0};        ///< world offset from the object's position (for a low sun)
};

}  // namespace vx
