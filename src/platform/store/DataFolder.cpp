/*
 * Picks the data and cache folders from an explicit path or the environment, and holds the one
 * current data folder for the process. Use sets that folder and raises the generation when the
 * path differs; Current calls Use on first need, and File builds on Current.
 */
#include "platform/store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>

namespace vx {
namespace {

struct FolderState {
  // Unset until the first Use, which is how Current knows it still has to resolve a folder.
  std::optional<std::filesystem::path> mCurrent;
  uint64_t mGeneration = 0;
};

FolderState& State() {
  static FolderState aState;
  return aState;
}

// An empty variable counts as unset, as the XDG rules say for XDG_DATA_HOME.
std::string Env(const char* pName) {
  const char* aValue = std::getenv(pName);
  return aValue ? std::string(aValue) : std::string();
}

std::filesystem::path HomeFolder() {
  std::string aHome = Env("HOME");
  if (!aHome.empty()) return aHome;
  // Without HOME, the user database names the home folder; failing that, paths become relative to
  // the working directory.
  if (const passwd* aEntry = getpwuid(getuid()); aEntry && aEntry->pw_dir) return aEntry->pw_dir;
  return ".";
}

}  // namespace

std::filesystem::path DataFolder::Resolve(const std::string& pExplicit) {
  if (!pExplicit.empty()) return pExplicit;
  if (std::string aDir = Env("VEXHURL_DATA_DIR"); !aDir.empty()) return aDir;
  if (std::string aXdg = Env("XDG_DATA_HOME"); !aXdg.empty()) return std::filesystem::path(aXdg) / "vexhurl";
  return HomeFolder() / ".local" / "share" / "vexhurl";
}

std::filesystem::path DataFolder::Cache() {
  // The word "off" gives an empty path, which callers must take as no cache rather than as a
  // folder.
  if (std::string aDir = Env("VEXHURL_CACHE_DIR"); !aDir.empty()) return aDir == "off" ? std::filesystem::path() : std::filesystem::path(aDir);
  if (std::string aXdg = Env("XDG_CACHE_HOME"); !aXdg.empty()) return std::filesystem::path(aXdg) / "vexhurl";
  return HomeFolder() / ".cache" / "vexhurl";
}

bool DataFolder::Use(const std::filesystem::path& pFolder) {
  FolderState& s = State();
  std::filesystem::path aFolder = pFolder.empty() ? Resolve() : pFolder;
  // Paths are compared as written, not resolved on disk. The first Use brings the generation to 1,
  // and naming the same path again leaves it there.
  if (!s.mCurrent || *s.mCurrent != aFolder) {
    s.mCurrent = aFolder;
    ++s.mGeneration;
  }
  std::error_code aError;
  std::filesystem::create_directories(aFolder, aError);
  // The second test can fail without setting an error, so the message adds a reason only when
  // there is one.
  if (aError || !std::filesystem::is_directory(aFolder, aError)) {
    std::cerr << "vexhurl: data folder: cannot create " << aFolder.string()
              << (aError ? ": " + aError.message() : std::string()) << "\n";
    return false;
  }
  return true;
}

const std::filesystem::path& DataFolder::Current() {
  // Use sets mCurrent even when it returns false, so the dereference below holds. The returned
  // reference shows a later folder change.
  if (!State().mCurrent) Use({});
  return *State().mCurrent;
}

std::filesystem::path DataFolder::File(std::string_view pName) { return Current() / std::string(pName); }

// Resolves nothing: it stays 0 until Use or Current has run.
uint64_t DataFolder::Generation() { return State().mGeneration; }

}  // namespace vx
