#pragma once
// Where the game's data files live: the assets folder (set at build time, overridable with
// $VEXHURL_ASSET_DIR or SetRoot) and paths relative to it.
#include <filesystem>
#include <string>

namespace vx {

class Assets {
 public:
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path pRoot);
  /// pRelative under the assets folder; an absolute path is returned as it is.
  static std::filesystem::path Path(const std::string& pRelative);
  /// The whole file as text; throws std::runtime_error naming the file when it cannot be read.
  static std::string ReadText(const std::filesystem::path& pPath);
};

}  // namespace vx
