#include "platform/io/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/BuildInfo.h"

namespace vx {

namespace {
std::filesystem::path& RootSlot() {
  static std::filesystem::path aRoot = [] {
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
