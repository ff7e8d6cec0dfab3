#include "app/PrefsCommand.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/store/SettingsStore.h"

namespace vx::app {
namespace {

constexpr const char* kUsage =
    "usage: vexhurl prefs list | get KEY | set KEY int|float|string VALUE | wipe";

std::string FormatValue(const SettingsStore::Value& pValue) {
  if (const auto* i = std::get_if<int32_t>(&pValue)) return fmt::format("{}", *i);
  if (const auto* f = std::get_if<float>(&pValue)) return fmt::format("{}", *f);  // shortest exact form
  return std::get<std::string>(pValue);
}

void PrintRow(std::ostream& pOut, const std::string& pKey, const SettingsStore::Value& pValue) {
  pOut << pKey << ' ' << SettingsStore::TypeName(pValue) << ' ' << FormatValue(pValue) << '\n';
}

// The whole text must be the number; a leading '+' is allowed.
template <class T>
std::optional<T> ParseNumber(std::string_view pText) {
  if (!pText.empty() && pText.front() == '+') pText.remove_prefix(1);
  if (pText.empty() || pText.front() == '+' || pText.front() == ' ') return std::nullopt;
  T aValue{};
  const auto [aEnd, aError] = std::from_chars(pText.data(), pText.data() + pText.size(), aValue);
  if (aError != std::errc() || aEnd != pText.data() + pText.size()) return std::nullopt;
  return aValue;
}

std::optional<SettingsStore::Value> ParseValue(const std::string& pType, const std::string& pText, std::string& pError) {
  if (pType == "int") {
    if (auto v = ParseNumber<int32_t>(pText)) return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<int32_t>, *v);
    pError = fmt::format("\"{}\" is not a 32-bit integer (from {} to {})", pText, INT32_MIN, INT32_MAX);
    return std::nullopt;
  }
  if (pType == "float") {
    auto v = ParseNumber<float>(pText);
    if (v && !std::isnan(*v)) return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<float>, *v);
    pError = fmt::format("\"{}\" is not a 32-bit float (a finite number in range, inf or -inf)", pText);
    return std::nullopt;
  }
  if (pType == "string") return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<std::string>, pText);
  pError = fmt::format("unknown type \"{}\" (int, float or string)", pType);
  return std::nullopt;
}

int Fail(std::ostream& pErr, int pCode, const std::string& pMessage) {
  pErr << "prefs: " << pMessage << '\n';
  if (pCode == 2) pErr << kUsage << '\n';
  return pCode;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& pArgs, std::ostream& pOut, std::ostream& pErr) {
  if (pArgs.empty()) return Fail(pErr, 2, "no action given");
  const std::string& aAction = pArgs[0];
  auto aArity = [&](std::size_t pCount) { return pArgs.size() == pCount + 1; };

  if (aAction == "list") {
    if (!aArity(0)) return Fail(pErr, 2, "list takes no arguments");
    for (const SettingsStore::Row& r : SettingsStore::Instance().List()) PrintRow(pOut, r.mKey, r.mValue);
    return 0;
  }
  if (aAction == "get") {
    if (!aArity(1)) return Fail(pErr, 2, "get takes one key");
    std::optional<SettingsStore::Value> v = SettingsStore::Instance().Get(pArgs[1]);
    if (!v) return Fail(pErr, 1, fmt::format("no key \"{}\"", pArgs[1]));
    PrintRow(pOut, pArgs[1], *v);
    return 0;
  }
  if (aAction == "set") {
    if (!aArity(3)) return Fail(pErr, 2, "set takes a key, a type and a value");
    std::string aError;
    std::optional<SettingsStore::Value> v = ParseValue(pArgs[2], pArgs[3], aError);
    if (!v) return Fail(pErr, 2, aError);
    if (!SettingsStore::Instance().Set(pArgs[1], *v)) return Fail(pErr, 1, fmt::format("could not write \"{}\"", pArgs[1]));
    return 0;
  }
  if (aAction == "wipe") {
    if (!aArity(0)) return Fail(pErr, 2, "wipe takes no arguments");
    SettingsStore& aStore = SettingsStore::Instance();
    const std::size_t aCount = aStore.List().size();
    if (!aStore.DeleteAll()) return Fail(pErr, 1, "could not wipe the store");
    pOut << "removed " << aCount << (aCount == 1 ? " key\n" : " keys\n");
    return 0;
  }
  return Fail(pErr, 2, fmt::format("unknown action \"{}\"", aAction));
}

}  // namespace vx::app
