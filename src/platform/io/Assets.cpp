#include "platform/io/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

// Opened without blocking and read only when it is a regular file: a FIFO in a data file's place
// would otherwise stall the game at open, a folder would read as empty text.
std::string Assets::ReadText(const std::filesystem::path& pPath) {
  const int aFd = ::open(pPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (aFd < 0) throw std::runtime_error(pPath.string() + ": cannot be read");
  struct stat aInfo {};
  if (::fstat(aFd, &aInfo) != 0 || !S_ISREG(aInfo.st_mode)) {
    ::close(aFd);
    throw std::runtime_error(pPath.string() + ": not a regular file");
  }
  std::string aText;
  char aBuffer[65536];
  for (;;) {
    const ssize_t n = ::read(aFd, aBuffer, sizeof aBuffer);
    if (n == 0) break;
    if (n < 0) {
      ::close(aFd);
      throw std::runtime_error(pPath.string() + ": cannot be read");
    }
    aText.append(aBuffer, static_cast<std::size_t>(n));
  }
  ::close(aFd);
  return aText;
}

}  // namespace vx
