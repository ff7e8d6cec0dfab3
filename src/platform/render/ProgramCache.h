#pragma once
// ProgramCache: linked GL programs kept on disk between runs in the driver's own binary form, so a
// start after the first neither compiles nor links: it is quicker, and the driver's compiler, never
// woken, keeps none of its memory. A file is found by the driver's name and the program's whole
// sources; one the driver refuses (another driver or version, a damaged file) is built again and
// replaced. Off in the browser (WebGL has no program binaries) and where the driver offers none.
// GL thread only.
#include <filesystem>
#include <string>

namespace vx {

class ProgramCache {
 public:
  /// The folder the files go to; empty turns the cache off. Default: "programs" in
  /// DataFolder::Cache() (off when that is empty).
  static void SetFolder(const std::filesystem::path& pFolder);
  static const std::filesystem::path& Folder();
  /// A linked program made from the binary kept for pSources, or 0 when there is none to use.
  static unsigned Load(const std::string& pSources);
  /// Asks the driver to keep program p's binary at link time; call before linking what is stored.
  static void PrepareToStore(unsigned pProgram);
  /// Keeps linked program p's binary for pSources. A folder that cannot be made or written is
  /// reported once on stderr; the game goes on compiling at each start.
  static void Store(const std::string& pSources, unsigned pProgram);
};

}  // namespace vx
