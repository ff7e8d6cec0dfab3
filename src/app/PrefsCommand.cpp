/*
 * Turns the words after "prefs" into one action on the settings store and an exit code.
 * RunPrefsCommand checks the number of words first, then parses the value for set, and only then
 * asks the store whether it has a usable file, so a malformed command is answered without touching
 * the store. Reads end in PrintRow, and list puts a career digest, built from the same rows plus
 * single lookups, above them. Refusals leave through Fail, which prints one prefixed message and
 * hands back the code.
 */
#include "app/PrefsCommand.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/PowerIds.h"
#include "platform/store/SettingsStore.h"
#include "progression/LeagueHandler.h"
#include "progression/PlayerPrefHandler.h"

namespace vx::app {
namespace {

constexpr const char* kUsage =
    "usage: vexhurl prefs list | get KEY | set KEY int|float|string VALUE | wipe";

// Int and float are tried first, and the final std::get relies on a string being the one
// alternative left. It would throw on any other type, so a new value type needs its own branch
// here.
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
  // std::from_chars takes no leading plus, so one is dropped first: "+5" parses as 5.
  if (!pText.empty() && pText.front() == '+') pText.remove_prefix(1);
  // Refuses what is left of "", of a lone "+", of "++5" and of " 5".
  if (pText.empty() || pText.front() == '+' || pText.front() == ' ') return std::nullopt;
  T aValue{};
  const auto [aEnd, aError] = std::from_chars(pText.data(), pText.data() + pText.size(), aValue);
  // from_chars stops at the first character it cannot use and still reports success, so "12abc"
  // would pass as 12 without the end check. A number out of range for T comes back as an error
  // instead.
  if (aError != std::errc() || aEnd != pText.data() + pText.size()) return std::nullopt;
  return aValue;
}

// Stricter than ParseNumber because the text is the tail of a stored key: a tail of "+3" must not
// count as id 3.
std::optional<int> ParseId(std::string_view pText) {
  if (pText.empty() || pText.front() == '+') return std::nullopt;
  return ParseNumber<int>(pText);
}

std::optional<SettingsStore::Value> ParseValue(const std::string& pType, const std::string& pText, std::string& pError) {
  if (pType == "int") {
    // Naming the alternative outright makes the stored type the one the user asked for, with no
    // implicit choice between int, float and string.
    if (auto v = ParseNumber<int32_t>(pText)) return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<int32_t>, *v);
    pError = fmt::format("\"{}\" is not a 32-bit integer (from {} to {})", pText, INT32_MIN, INT32_MAX);
    return std::nullopt;
  }
  if (pType == "float") {
    auto v = ParseNumber<float>(pText);
    // from_chars also accepts "nan", which is turned away here, while inf and -inf pass.
    if (v && !std::isnan(*v)) return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<float>, *v);
    pError = fmt::format("\"{}\" is not a 32-bit float (a finite number in range, inf or -inf)", pText);
    return std::nullopt;
  }
  // Text is stored exactly as given, so an empty string is a valid value.
  if (pType == "string") return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<std::string>, pText);
  pError = fmt::format("unknown type \"{}\" (int, float or string)", pType);
  return std::nullopt;
}

// The serial ids whose owned flag (pPrefix + id) holds 1, in rising order, as "0, 2".
std::string Owned(const std::vector<SettingsStore::Row>& pRows, std::string_view pPrefix) {
  std::vector<int> aIds;
  for (const SettingsStore::Row& r : pRows) {
    if (!r.mKey.starts_with(pPrefix)) continue;
    const auto* aFlag = std::get_if<int32_t>(&r.mValue);
    // Another key may share the prefix, so the rest of the key must be a whole number, or the row
    // is skipped.
    const std::optional<int> aId = ParseId(std::string_view(r.mKey).substr(pPrefix.size()));
    if (aFlag && *aFlag == 1 && aId) aIds.push_back(*aId);
  }
  // Sorted as numbers, not as text, so 2 comes before 10 whatever order the rows arrive in.
  std::sort(aIds.begin(), aIds.end());
  return aIds.empty() ? "none" : fmt::format("{}", fmt::join(aIds, ", "));
}

// Walks the name table of the enum E and looks up two keys per power, each a prefix followed by
// the power's name: its count and its unlock flag. The unlock prefix is the same for both enums,
// while the caller supplies the count prefix. A power with count 0 is still listed, marked
// "(locked)" unless its flag is above 0.
template <class E>
std::string PowerCounts(SettingsStore& pStore, const char* pCountPrefix) {
  std::vector<std::string> aParts;
  for (const auto& [aName, aValue] : EnumNames<E>::kValues) {
    if (aValue == E::None) continue;
    const bool aUnlocked = pStore.GetInt(std::string(PlayerPrefHandler::mPowerUnlockPrefix) + aName) > 0;
    aParts.push_back(fmt::format("{} {}{}", aName, pStore.GetInt(std::string(pCountPrefix) + aName), aUnlocked ? "" : " (locked)"));
  }
  return fmt::format("{}", fmt::join(aParts, ", "));
}

// A few "# " lines over the raw keys, once the career has begun (the level has been stored).
void PrintCareer(std::ostream& pOut, SettingsStore& pStore, const std::vector<SettingsStore::Row>& pRows) {
  using P = PlayerPrefHandler;
  if (!pStore.HasKey(P::mPlayerLevel)) return;
  const int aLevel = pStore.GetInt(P::mPlayerLevel);
  const int aTrophies = pStore.GetInt(P::mTrophies);
  const int aCeiling = LeagueHandler::ReturnCeiling(aLevel);
  // At level 2 with 70 trophies and a ceiling of 100 this reads "30 to level 3". A ceiling of 0
  // counts as having no next level.
  const std::string aNext = aLevel >= 6 || aCeiling == 0 ? "top level"
                                                         : fmt::format("{} to level {}", aCeiling - aTrophies, aLevel + 1);
  pOut << fmt::format("# career: level {}, {} trophies ({}), {} coins\n", aLevel, aTrophies, aNext,
                      pStore.GetInt(P::mPlayerCoinPrefs));
  pOut << fmt::format("# hats owned: {} (wearing {}); arenas owned: {} (showing {})\n",
                      Owned(pRows, P::mAccessoryBoughtState), pStore.GetInt(P::mPlayerAccessory),
                      Owned(pRows, P::mArenaBoughtPrefix), pStore.GetInt(P::mArenaSelected));
  pOut << "# ball powers: " << PowerCounts<BallPowers>(pStore, P::mBallPowerCountPrefix) << '\n';
  pOut << "# player powers: " << PowerCounts<PlayerPowers>(pStore, P::mPlayerPowerCountPrefix) << '\n';
}

// Returns pCode so that a caller can report and leave in one statement. The usage line follows
// only code 2, a badly formed command, since it would not help when the store itself failed.
int Fail(std::ostream& pErr, int pCode, const std::string& pMessage) {
  pErr << "vexhurl: prefs: " << pMessage << '\n';
  if (pCode == 2) pErr << kUsage << '\n';
  return pCode;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& pArgs, std::ostream& pOut, std::ostream& pErr) {
  if (pArgs.empty()) return Fail(pErr, 2, "no action given");
  const std::string& aAction = pArgs[0];
  // pArgs[0] is the action itself, so set with its three arguments has four words.
  auto aArity = [&](std::size_t pCount) { return pArgs.size() == pCount + 1; };
  // A store that fell back to memory would list nothing and forget every write: say why instead.
  auto aUnusable = [&pErr]() -> std::optional<int> {
    const SettingsStore& aStore = SettingsStore::Instance();
    if (!aStore.InMemoryOnly()) return std::nullopt;
    return Fail(pErr, 1, "the settings store " + aStore.SaveProblem());
  };
  // The reason a write did not land, as the store found it.
  auto aWriteFailed = [&pErr](const std::string& pWhat) {
    const std::string& aWhy = SettingsStore::Instance().SaveProblem();
    // The store's own reason replaces the general wording when it has one.
    return Fail(pErr, 1, aWhy.empty() ? "could not write " + pWhat : aWhy);
  };

  if (aAction == "list") {
    if (!aArity(0)) return Fail(pErr, 2, "list takes no arguments");
    if (std::optional<int> aCode = aUnusable()) return *aCode;
    SettingsStore& aStore = SettingsStore::Instance();
    // One listing serves both the career lines and the rows below them, so the owned ids agree
    // with the keys printed.
    const std::vector<SettingsStore::Row> aRows = aStore.List();
    PrintCareer(pOut, aStore, aRows);
    for (const SettingsStore::Row& r : aRows) PrintRow(pOut, r.mKey, r.mValue);
    return 0;
  }
  if (aAction == "get") {
    if (!aArity(1)) return Fail(pErr, 2, "get takes one key");
    if (std::optional<int> aCode = aUnusable()) return *aCode;
    std::optional<SettingsStore::Value> v = SettingsStore::Instance().Get(pArgs[1]);
    if (!v) return Fail(pErr, 1, fmt::format("no key \"{}\"", pArgs[1]));
    PrintRow(pOut, pArgs[1], *v);
    return 0;
  }
  if (aAction == "set") {
    if (!aArity(3)) return Fail(pErr, 2, "set takes a key, a type and a value");
    std::string aError;
    // Parsed before the store is asked for, so a bad type or value gives code 2 even when the
    // store is unusable.
    std::optional<SettingsStore::Value> v = ParseValue(pArgs[2], pArgs[3], aError);
    if (!v) return Fail(pErr, 2, aError);
    if (std::optional<int> aCode = aUnusable()) return *aCode;
    if (!SettingsStore::Instance().Set(pArgs[1], *v)) return aWriteFailed(fmt::format("\"{}\"", pArgs[1]));
    return 0;
  }
  if (aAction == "wipe") {
    if (!aArity(0)) return Fail(pErr, 2, "wipe takes no arguments");
    if (std::optional<int> aCode = aUnusable()) return *aCode;
    SettingsStore& aStore = SettingsStore::Instance();
    // Counted before the delete, because afterwards there is nothing left to count.
    const std::size_t aCount = aStore.List().size();
    if (!aStore.DeleteAll()) return aWriteFailed("the wipe");
    pOut << "removed " << aCount << (aCount == 1 ? " key\n" : " keys\n");
    return 0;
  }
  return Fail(pErr, 2, fmt::format("unknown action \"{}\"", aAction));
}

}  // namespace vx::app
