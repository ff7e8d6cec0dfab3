/*
 * Keeps one shared Material per name in a process-wide map and resolves JSON values to it, so
 * readers of the same name hold the same object.
 */
#include "platform/render/Material.h"

#include <map>

namespace vx {

namespace {
std::map<std::string, std::shared_ptr<Material>>& Named() {
  static std::map<std::string, std::shared_ptr<Material>> aNamed;
  return aNamed;
}
}  // namespace

std::shared_ptr<Material> Material::GetOrCreate(const std::string& pName) {
  auto& aNamed = Named();
  if (auto it = aNamed.find(pName); it != aNamed.end()) return it->second;
  auto aMaterial = std::make_shared<Material>(pName);
  aNamed.emplace(pName, aMaterial);
  return aMaterial;
}

std::shared_ptr<Material> Material::Find(const std::string& pName) {
  auto& aNamed = Named();
  auto it = aNamed.find(pName);
  return it == aNamed.end() ? nullptr : it->second;
}

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (j.is_string()) {
    if (j.get<std::string>().empty()) c.Fail("expected a material name");
    // A name not met before makes a default material here, so a scene may use a name before its
    // inline definition appears.
    v = Material::GetOrCreate(j.get<std::string>());
    return;
  }
  if (!j.is_object()) c.Fail("expected a material name or {\"mName\": ..., fields}");
  auto aName = j.find("mName");
  if (aName == j.end() || !aName->is_string() || aName->get<std::string>().empty())
    c.Fail("an inline material needs \"mName\"");
  v = Material::GetOrCreate(aName->get<std::string>());
  // The fields go into the shared object, so surfaces already using this name change with it.
  FieldTable<Material>::Get().Read(j, *v, c, {"mName"});
}

}  // namespace vx
