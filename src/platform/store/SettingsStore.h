#pragma once
// SettingsStore: the durable key-value store of 32-bit integers, 32-bit floats and strings
// (settings.db in the data folder, on SQLite). Every write is one committed transaction, or the
// writes of one game event are, through a Batch; a read of an absent key, or of a key holding
// another type, gives the default (0, 0.0, "" unless given). A corrupt or unreadable file is moved
// aside and a fresh store made; the game goes on. A store that cannot be saved says so
// (SaveProblem) instead of pretending.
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

  /// Gathers the writes that one game event makes (a match's records, a hit's statistics) into one
  /// transaction, so a program stopped at any moment leaves all of them or none. While a batch is
  /// open, Set* only record the value (reads see it at once) and return true; the outermost batch
  /// commits them all when it ends. A batch opened inside another joins it. A delete or a wipe
  /// inside a batch first commits what was gathered. The store must outlive the batch.
  class Batch {
   public:
    explicit Batch(SettingsStore& pStore);
    /// Commits unless Commit() already ran.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    /// Ends the batch now; the outermost one writes the gathered rows in one transaction. False,
    /// with one line on stderr, when they could not be written.
    bool Commit();

   private:
    SettingsStore* mStore;
  };

  /// The store the game uses: settings.db in the data folder (DataFolder::Current()); opened on
  /// first use, and opened again when another data folder becomes current. It checkpoints after
  /// every scene load, and its log is folded in when it closes at exit.
  static SettingsStore& Instance();
  /// Points Instance() at another folder (tests, --data-dir) by making it the current data
  /// folder; closes the open store.
  static void UseFolder(const std::filesystem::path& pFolder);
  /// Closes the store behind Instance() (it reopens on next use); the log is checkpointed on close.
  static void CloseInstance();

  /// Opens (creating when absent) the store file at pPath. A file that cannot be read as a store
  /// is moved aside as <file>.corrupt-<UTC time>, with its -wal and -shm, and one line goes to
  /// stderr. When not even a fresh file can be made, the store lives in memory for this run.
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

  /// Each write is committed before it returns; false (with one line on stderr) when it could
  /// not be, e.g. another copy of the game held the store for longer than the busy timeout.
  bool SetInt(const std::string& pKey, int32_t pValue);
  bool SetFloat(const std::string& pKey, float pValue);
  bool SetString(const std::string& pKey, const std::string& pValue);
  bool Set(const std::string& pKey, const Value& pValue);
  /// Writes every row in one committed transaction: all of them land or none does (a purchase
  /// takes the coins and grants the item together, whenever the program is stopped).
  bool SetAll(const std::vector<Row>& pRows);
  bool DeleteKey(const std::string& pKey);
  /// Erases every key.
  bool DeleteAll();
  /// Every key with its value, ordered by key.
  std::vector<Row> List();

  /// Folds the write-ahead log into the main file (scene loads and exit; never mid-match).
  void Checkpoint();
  const std::filesystem::path& FilePath() const;
  /// True when no file could be used and the values last only as long as this run.
  bool InMemoryOnly() const;
  /// Why some progress of this run is not on disk: the file could not be opened (the store lives
  /// in memory) or a write failed (a full disk, another copy holding the lock). Empty while every
  /// write has landed; once set it stays for the life of this store.
  const std::string& SaveProblem() const;
  /// "int", "float" or "string".
  static const char* TypeName(const Value& pValue);

 private:
  class Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace vx
