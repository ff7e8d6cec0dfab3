#pragma once
// Where the game's data files live: the assets folder and paths relative to it. The folder is
// $VEXHURL_ASSET_DIR when set, else share/vexhurl/assets beside the program's own folder (installed
// or in the build tree), else a folder the build packs its assets into; SetRoot overrides all.
#include <filesystem>
#include <string>
#include <vector>

namespace vx {

class Assets {
 public:
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path pRoot);
  /// The folders Root() tries, in order: the first that exists is used, except that
  /// $VEXHURL_ASSET_DIR, when set, is used whether it exists or not.
  static std::vector<std::filesystem::path> Candidates();
  /// pRelative under the assets folder; an absolute path is returned as it is.
  static std::filesystem::path Path(const std::string& pRelative);
  /// The whole file as text; throws std::runtime_error naming the file when it cannot be read.
  static std::string ReadText(const std::filesystem::path& pPath);
};

}  // namespace vx
