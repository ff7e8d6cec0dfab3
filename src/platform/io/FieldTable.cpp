/*
 * Reads number lists and colours for the field codecs, and finds the objects and components that
 * references name. Bad input goes to ReadContext::Fail, which throws, so the code after a check
 * relies on it having passed.
 */
#include "platform/io/FieldTable.h"

#include <cstdio>

#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/SceneObject.h"

namespace vx::detail {

// pOut must have room for pCount floats in a row. They are written as they are checked, so a bad
// third entry leaves the first two already changed.
void ReadFloats(const Json& j, float* pOut, std::size_t pCount, ReadContext& c, const char* pWhat) {
  if (!j.is_array() || j.size() != pCount) c.Fail(std::string("expected ") + pWhat);
  for (std::size_t i = 0; i < pCount; ++i) {
    if (!j[i].is_number()) c.Fail(std::string("expected ") + pWhat);
    pOut[i] = j[i].get<float>();
  }
}

void ReadColor(const Json& j, Color& v, ReadContext& c) {
  if (j.is_array()) {
    if (j.size() != 3 && j.size() != 4) c.Fail("expected [r, g, b] or [r, g, b, a]");
    float aValues[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) c.Fail("expected [r, g, b] or [r, g, b, a]");
      aValues[i] = j[i].get<float>();
    }
    v = {aValues[0], aValues[1], aValues[2], aValues[3]};
    return;
  }
  if (!j.is_string()) c.Fail("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
  const std::string aText = j.get<std::string>();
  // Alpha starts at 255, so the short form is opaque: "#FF8000" gives bytes 255, 128, 0, 255.
  unsigned aBytes[4] = {0, 0, 0, 255};
  const bool aShort = aText.size() == 7, aLong = aText.size() == 9;
  // The digits are checked here because std::stoul would accept a sign or stop quietly at a bad
  // character.
  if (aText.empty() || aText[0] != '#' || !(aShort || aLong) ||
      aText.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    c.Fail("bad colour \"" + aText + "\" (expected #RRGGBB or #RRGGBBAA)");
  for (std::size_t i = 0; i < (aShort ? 3u : 4u); ++i)
    aBytes[i] = static_cast<unsigned>(std::stoul(aText.substr(1 + 2 * i, 2), nullptr, 16));
  v = {aBytes[0] / 255.0f, aBytes[1] / 255.0f, aBytes[2] / 255.0f, aBytes[3] / 255.0f};
}

SceneObject& ResolveObject(const std::string& pPath, ReadContext& c) {
  SceneObject* aFound = c.ResolvePath(pPath);
  if (!aFound) c.Fail("reference to nothing: \"" + pPath + "\"");
  return *aFound;
}

// Matches the exact registered name; a base class name does not find a derived component.
Component* FindComponentByName(SceneObject& pObject, std::string_view pTypeName) {
  for (const auto& aComponent : pObject.Components())
    if (ComponentRegistry::NameOf(*aComponent) == pTypeName) return aComponent.get();
  return nullptr;
}

}  // namespace vx::detail
