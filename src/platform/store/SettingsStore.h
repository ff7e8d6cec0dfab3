#pragma once
// SettingsStore: the durable key-value store of 32-bit integers, 32-bit floats and strings
// (settings.db in the data folder, on SQLite). Every write is one committed transaction; a read of
// an absent key, or of a key holding another type, gives the default (0, 0.0, "" unless given).
// A corrupt or unreadable file is moved aside and a fresh store made; the game goes on.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vx {

class SettingsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  struct Row {
    std::string mKey;
    Value mValue;
  };

  /// The store the game uses: settings.db in the data folder; opened on first use.
  static SettingsStore& Instance();
  /// Points Instance() at another folder (tests, --data-dir); closes the open store.
  static void UseFolder(const std::filesystem::path& pFolder);

  /// Opens (creating when absent) the store file at pPath.
  explicit SettingsStore(const std::filesystem::path& pPath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int32_t GetInt(const std::string& pKey, int32_t pDefault = 0);
  float GetFloat(const std::string& pKey, float pDefault = 0.0f);
  std::string GetString(const std::string& pKey, const std::string& pDefault = "");
  /// The stored value of any type, if the key exists.
  std::optional<Value> Get(const std::string& pKey);
  bool HasKey(const std::string& pKey);

  void SetInt(const std::string& pKey, int32_t pValue);
  void SetFloat(const std::string& pKey, float pValue);
  void SetString(const std::string& pKey, const std::string& pValue);
  void DeleteKey(const std::string& pKey);
  /// Erases every key.
  void DeleteAll();
  /// Every key with its value, ordered by key.
  std::vector<Row> List();

  /// Folds the write-ahead log into the main file (scene loads and exit; never mid-match).
  void Checkpoint();
  const std::filesystem::path& FilePath() const;

 private:
  class Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace vx
