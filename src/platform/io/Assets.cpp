/*
 * Keeps one process-wide assets root and joins relative names to it. The root is settled on first
 * use, and Path reads it afresh for a relative name, so SetRoot changes later lookups but not
 * paths already handed out.
 */
#include "platform/io/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/BuildInfo.h"

namespace vx {

namespace {
std::filesystem::path& RootSlot() {
  static std::filesystem::path aRoot = [] {
    // A variable that is set but empty counts as unset, and the build-time folder applies.
    const char* aEnv = std::getenv("VEXHURL_ASSET_DIR");
    return std::filesystem::path(aEnv && *aEnv ? aEnv : build::kAssetDir);
  }();
  return aRoot;
}
}  // namespace

const std::filesystem::path& Assets::Root() { return RootSlot(); }
void Assets::SetRoot(std::filesystem::path pRoot) { RootSlot() = std::move(pRoot); }

std::filesystem::path Assets::Path(const std::string& pRelative) {
  std::filesystem::path aPath(pRelative);
  return aPath.is_absolute() ? aPath : Root() / aPath;
}

std::string Assets::ReadText(const std::filesystem::path& pPath) {
  std::ifstream aIn(pPath, std::ios::binary);
  if (!aIn) throw std::runtime_error(pPath.string() + ": cannot be read");
  std::ostringstream aText;
  aText << aIn.rdbuf();
  return aText.str();
}

}  // namespace vx
