#pragma once
// DirectionalLight: the scene's sun. It shines along its object's forward (+z) direction. With
// none running, a default light from above and in front is used. Ambient light is the scene's.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class DirectionalLight : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// The first running light, or nullptr.
  static DirectionalLight* Current();
  Vec3 Direction() const { return GetTransform().Forward(); }

  static void DescribeFields(FieldTable<DirectionalLight>& t) {
    t.Field("mColor", &DirectionalLight::mColor).Field("mIntensity", &DirectionalLight::mIntensity);
  }

  Color mColor{1.0f, 0.96f, 0.88f, 1};
  float mIntensity = 1.0f;
};

}  // namespace vx
