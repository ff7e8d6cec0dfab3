/*
 * Keeps running shadows in a shared LiveList and derives each disc's place, size and opacity from
 * its object's height.
 */
#include "platform/render/BlobShadow.h"

#include <algorithm>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"

namespace vx {

VX_REGISTER_COMPONENT(BlobShadow);

void BlobShadow::OnEnable() { LiveList<BlobShadow>::Add(this); }
void BlobShadow::OnDisable() { LiveList<BlobShadow>::Remove(this); }
const std::vector<BlobShadow*>& BlobShadow::All() { return LiveList<BlobShadow>::All(); }

void BlobShadow::Placement(Vec3& pCentre, float& pRadius, float& pOpacity) const {
  const Vec3 p = GetTransform().Position() + mOffset;
  const float aHeight = std::max(0.0f, p.y - mGroundHeight);
  // With mFadeHeight 4, a height of 2 gives t = 0.5: 80% of the radius, half the opacity. A zero
  // mFadeHeight means no fading.
  const float t = mFadeHeight > 0 ? std::clamp(aHeight / mFadeHeight, 0.0f, 1.0f) : 0.0f;
  pCentre = {p.x, mGroundHeight, p.z};
  pRadius = mRadius * (1.0f - 0.4f * t);
  pOpacity = mOpacity * (1.0f - t);
}

}  // namespace vx
