#include "platform/io/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/BuildInfo.h"

namespace vx {

namespace {
std::filesystem::path& RootSlot() {
  static std::filesystem::path aRoot = [] {
    // A folder named on purpose is used as it is: a wrong name is reported, not passed over.
    if (const char* aEnv = std::getenv("VEXHURL_ASSET_DIR"); aEnv && *aEnv) return std::filesystem::path(aEnv);
    const std::vector<std::filesystem::path> aCandidates = Assets::Candidates();
    std::error_code aError;
    for (const std::filesystem::path& c : aCandidates)
      if (std::filesystem::is_directory(c, aError)) return c;
    // None is there: the first is the one the messages about missing files will name.
    return aCandidates.empty() ? std::filesystem::path("assets") : aCandidates.front();
  }();
  return aRoot;
}
}  // namespace

std::vector<std::filesystem::path> Assets::Candidates() {
  std::vector<std::filesystem::path> aCandidates;
  if (const char* aEnv = std::getenv("VEXHURL_ASSET_DIR"); aEnv && *aEnv) aCandidates.emplace_back(aEnv);
  // The same layout installed and in the build tree: <prefix>/bin/vexhurl and
  // <prefix>/share/vexhurl/assets (the build tree links its share folder to the sources).
  std::error_code aError;
  const std::filesystem::path aProgram = std::filesystem::read_symlink("/proc/self/exe", aError);
  if (!aError && aProgram.has_parent_path())
    aCandidates.push_back((aProgram.parent_path() / build::kAssetDirFromProgram).lexically_normal());
  // Builds that pack their assets at a fixed place (the browser build's file system) name it here.
  if (*build::kPackedAssetDir) aCandidates.emplace_back(build::kPackedAssetDir);
  return aCandidates;
}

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
