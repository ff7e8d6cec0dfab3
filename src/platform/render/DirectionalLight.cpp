/*
 * Keeps enabled lights in a shared LiveList, from which Current returns the front entry or
 * nullptr; further lights stay listed but are not returned by it.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"

namespace vx {

VX_REGISTER_COMPONENT(DirectionalLight);

void DirectionalLight::OnEnable() { LiveList<DirectionalLight>::Add(this); }
void DirectionalLight::OnDisable() { LiveList<DirectionalLight>::Remove(this); }
DirectionalLight* DirectionalLight::Current() {
  const auto& aAll = LiveList<DirectionalLight>::All();
  return aAll.empty() ? nullptr : aAll.front();
}

}  // namespace vx
