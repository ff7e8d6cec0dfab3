#pragma once
// DataFolder: where the game keeps its files (settings.db, analytics.jsonl, notifications.json).
// Resolved from --data-dir, else $VEXHURL_DATA_DIR, else $XDG_DATA_HOME/vexhurl, else
// ~/.local/share/vexhurl. One current folder serves the whole program. Files that can be made again
// (compiled shaders) go to a cache folder instead: $VEXHURL_CACHE_DIR, else $XDG_CACHE_HOME/vexhurl,
// else ~/.cache/vexhurl.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vx {

class DataFolder {
 public:
  /// The folder named by pExplicit when it is not empty, else by the environment. Creates nothing.
  static std::filesystem::path Resolve(const std::string& pExplicit = "");
  /// Makes pFolder current (empty: the one the environment names) and creates it when missing.
  /// Returns false, with one line on stderr, when it cannot be created; it stays current anyway.
  static bool Use(const std::filesystem::path& pFolder);
  /// The current folder; resolved from the environment and created on first use.
  static const std::filesystem::path& Current();
  /// Current() / pName.
  static std::filesystem::path File(std::string_view pName);
  /// The cache folder the environment names; empty when $VEXHURL_CACHE_DIR is "off". Creates nothing.
  static std::filesystem::path Cache();
  /// Grows by one each time another folder becomes current, so users can notice a change cheaply.
  static uint64_t Generation();
};

}  // namespace vx
