/*
 * Prints a complaint about an absent scene part to stderr, once per distinct text.
 */
#include "core/Wiring.h"

#include <fmt/core.h>

#include <set>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

bool ReportMissing(const Component& pWho, std::string_view pWhat, std::string_view pEffect) {
  // Keyed by the whole line, so objects sharing a path share one report.
  static std::set<std::string> sSaid;
  std::string aLine = fmt::format("vexhurl: {}: no {}; {}", pWho.GetObject().Path(), pWhat, pEffect);
  if (sSaid.insert(aLine).second) fmt::print(stderr, "{}\n", aLine);
  return false;
}

}  // namespace vx
