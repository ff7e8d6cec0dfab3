// Fuzz target: settings values, both as the game writes them (a key, a type and the value's bytes)
// and as `prefs set` parses them from text; every value written must read back bit for bit, and
// what `prefs get` prints must parse back to the same value.
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/PrefsCommand.h"
#include "platform/store/SettingsStore.h"

namespace {
void Require(bool pHolds, const char* pWhat) {
  if (!pHolds) {
    std::fprintf(stderr, "settings fuzz: %s\n", pWhat);
    std::abort();
  }
}

bool SameValue(const vx::SettingsStore::Value& a, const vx::SettingsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string aTemplate = (std::filesystem::temp_directory_path() / "vexhurl-fuzz-settings-XXXXXX").string();
  vx::SettingsStore::UseFolder(mkdtemp(aTemplate.data()));
  return 0;
}

static int TestOneInput(const uint8_t* pData, std::size_t pSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t pSize) {
  const int aResult = TestOneInput(pData, pSize);
  // Each input starts from an empty store, and the log of writes is folded back into the file
  // (the store leaves that to the game's scene loads): millions of inputs would otherwise grow the
  // files without bound (tens of gigabytes in half an hour).
  Require(vx::SettingsStore::Instance().DeleteAll(), "the store could not be emptied");
  vx::SettingsStore::Instance().Checkpoint();
  return aResult;
}

static int TestOneInput(const uint8_t* pData, std::size_t pSize) {
  using vx::SettingsStore;
  if (pSize < 2) return 0;
  // The first byte picks the way in and the type; a zero byte ends the key; the rest is the value.
  const uint8_t aMode = pData[0];
  const std::string aRest(reinterpret_cast<const char*>(pData) + 1, pSize - 1);
  const std::size_t aEnd = aRest.find('\0');
  const std::string aKey = aRest.substr(0, aEnd);
  const std::string aValue = aEnd == std::string::npos ? std::string() : aRest.substr(aEnd + 1);
  SettingsStore& aStore = SettingsStore::Instance();
  if (aMode % 2 == 0) {
    SettingsStore::Value v;
    switch (aMode / 2 % 3) {
      case 0: {
        int32_t i = 0;
        std::memcpy(&i, aValue.data(), std::min(aValue.size(), sizeof i));
        v = i;
        break;
      }
      case 1: {
        uint32_t aBits = 0;
        std::memcpy(&aBits, aValue.data(), std::min(aValue.size(), sizeof aBits));
        v = std::bit_cast<float>(aBits);
        break;
      }
      default: v = aValue;
    }
    Require(aStore.Set(aKey, v), "a write failed");
    const auto aBack = aStore.Get(aKey);
    Require(aBack && SameValue(*aBack, v), "a value did not read back bit for bit");
    return 0;
  }
  static const char* const kTypes[] = {"int", "float", "string", "bool"};
  const char* aType = kTypes[aMode / 2 % 4];
  std::ostringstream aOut, aErr;
  const int aCode = vx::app::RunPrefsCommand({"set", aKey, aType, aValue}, aOut, aErr);
  Require(aCode == 0 || aCode == 2, "prefs set failed other than on its arguments");
  if (aCode != 0) return 0;
  const auto aStored = aStore.Get(aKey);
  Require(aStored.has_value(), "prefs set confirmed a write that is not there");
  std::ostringstream aGot;
  Require(vx::app::RunPrefsCommand({"get", aKey}, aGot, aErr) == 0, "prefs get of a written key failed");
  // "KEY TYPE VALUE\n": the printed value, set again, gives the same stored value.
  const std::string aLine = aGot.str();
  const std::string aPrefix = aKey + " " + SettingsStore::TypeName(*aStored) + " ";
  Require(aLine.rfind(aPrefix, 0) == 0 && !aLine.empty() && aLine.back() == '\n', "prefs get printed another key or type");
  const std::string aPrinted = aLine.substr(aPrefix.size(), aLine.size() - aPrefix.size() - 1);
  std::ostringstream aOut2;
  Require(vx::app::RunPrefsCommand({"set", aKey + "~", aType, aPrinted}, aOut2, aErr) == 0, "a printed value does not parse");
  const auto aAgain = aStore.Get(aKey + "~");
  Require(aAgain && SameValue(*aAgain, *aStored), "a printed value parses to another value");
  return 0;
}
