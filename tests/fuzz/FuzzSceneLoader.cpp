// Fuzz target: a scene file, or a template copied at run time, read by the loader. Every input is
// either a scene or one refused with a SceneFileError (or another std::exception, which the
// program reports as a bad data file); anything else (a crash, a sanitizer report, a hang, another
// exception) is a finding. Templates named by the input come from the game's real assets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t pSize) {
  const std::string aText(reinterpret_cast<const char*>(pData), pSize);
  try {
    std::unique_ptr<vx::Scene> aScene = vx::SceneLoader::LoadText(aText, "fuzz.json");
  } catch (const vx::SceneFileError&) {
  } catch (const std::exception&) {
  }
  try {
    vx::Scene aHost("host");
    vx::SceneLoader::InstantiateText(aText, "fuzz-template.json", aHost, nullptr);
  } catch (const vx::SceneFileError&) {
  } catch (const std::exception&) {
  }
  return 0;
}
