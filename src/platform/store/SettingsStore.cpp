#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <system_error>
#include <thread>

#include "platform/runtime/SceneManager.h"
#include "platform/store/DataFolder.h"
#include "platform/web/WebHost.h"

namespace vx {
namespace {

// How long a write waits for a second copy of the game that holds the write lock.
constexpr int kBusyTimeoutMs = 5000;
/// Pause between two tries to open a store another copy holds locked.
constexpr int kOpenRetryMs = 10;

// The stored type tag of a value; floats are kept as their 32-bit pattern so that every value,
// infinities and negative zero included, reads back bit for bit.
enum : int { kTypeInt = 0, kTypeFloat = 1, kTypeString = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 2),"
    " value NOT NULL"
    ") WITHOUT ROWID";

bool IsCorruption(int pCode) {
  const int aPrimary = pCode & 0xff;
  return aPrimary == SQLITE_CORRUPT || aPrimary == SQLITE_NOTADB;
}

// A sortable UTC stamp for the name of a file moved aside: 20250131T235959Z.
std::string UtcStamp() {
  std::time_t aNow = std::time(nullptr);
  std::tm aUtc{};
  gmtime_r(&aNow, &aUtc);
  char aText[32];
  std::strftime(aText, sizeof aText, "%Y%m%dT%H%M%SZ", &aUtc);
  return aText;
}

// Resets a statement and drops its bindings when a call is done with it.
struct StatementUse {
  sqlite3_stmt* mStatement;
  ~StatementUse() {
    sqlite3_reset(mStatement);
    sqlite3_clear_bindings(mStatement);
  }
};

void BindText(sqlite3_stmt* pStatement, int pIndex, const std::string& pText) {
  sqlite3_bind_text64(pStatement, pIndex, pText.data(), pText.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Reads column pColumn as a value of type pType; nothing when the stored value does not fit it.
std::optional<SettingsStore::Value> ReadValue(sqlite3_stmt* pStatement, int pType, int pColumn) {
  const int aStorage = sqlite3_column_type(pStatement, pColumn);
  if (pType == kTypeString) {
    if (aStorage != SQLITE_TEXT) return std::nullopt;
    const auto* aText = reinterpret_cast<const char*>(sqlite3_column_text(pStatement, pColumn));
    return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<std::string>, aText ? aText : "",
                                               sqlite3_column_bytes(pStatement, pColumn));
  }
  if (aStorage != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 aNumber = sqlite3_column_int64(pStatement, pColumn);
  if (pType == kTypeInt) {
    if (aNumber < INT32_MIN || aNumber > INT32_MAX) return std::nullopt;
    return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<int32_t>, static_cast<int32_t>(aNumber));
  }
  if (pType == kTypeFloat) {
    if (aNumber < 0 || aNumber > UINT32_MAX) return std::nullopt;
    return std::optional<SettingsStore::Value>(std::in_place, std::in_place_type<float>,
                                               std::bit_cast<float>(static_cast<uint32_t>(aNumber)));
  }
  return std::nullopt;
}

}  // namespace

class SettingsStore::Impl {
 public:
  explicit Impl(std::filesystem::path pPath) : mPath(std::move(pPath)) { Open(); }
  ~Impl() { Close(); }

  enum class OpenResult { Ok, Corrupt, Failed };

  void Open() {
    std::string aReason;
    OpenResult aResult = TryOpen(mPath.string(), aReason);
    // Another copy of the game opening the same store at the same moment holds its locks briefly
    // (setting the journal mode does not wait on its own): wait for it rather than fall back to
    // memory and lose every write of this run.
    const auto aGiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (aResult == OpenResult::Failed && LockedByAnother() && std::chrono::steady_clock::now() < aGiveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
      aResult = TryOpen(mPath.string(), aReason);
    }
    if (aResult == OpenResult::Corrupt) {
      Close();
      std::string aAside;
      if (MoveAside(aAside)) {
        std::cerr << "vexhurl: settings store: " << mPath.string() << " was unreadable or corrupt (" << aReason
                  << "); moved aside as " << std::filesystem::path(aAside).filename().string()
                  << " and started a fresh store\n";
        aResult = TryOpen(mPath.string(), aReason);
        if (aResult == OpenResult::Ok) return;
      } else {
        OpenInMemory("was unreadable or corrupt (" + aReason + ") and could not be moved aside");
        return;
      }
    }
    if (aResult != OpenResult::Ok) OpenInMemory("cannot be opened (" + aReason + ")");
  }

  /// Looks at the file before SQLite does: a file that is not a SQLite database at all is
  /// refused before SQLite could delete or replay its -wal beside it.
  OpenResult PreCheck(std::string& pReason) const {
    namespace fs = std::filesystem;
    std::error_code aError;
    const fs::file_status aStatus = fs::symlink_status(mPath, aError);
    if (!fs::exists(aStatus)) return OpenResult::Ok;
    if (!fs::is_regular_file(fs::status(mPath, aError))) {
      pReason = "not a regular file";
      return OpenResult::Corrupt;
    }
    const auto aSize = fs::file_size(mPath, aError);
    if (aError || aSize == 0) return OpenResult::Ok;  // an empty file is a fresh database
    std::FILE* aFile = std::fopen(mPath.c_str(), "rb");
    if (!aFile) {
      pReason = "cannot be read";
      return OpenResult::Corrupt;
    }
    char aHeader[16] = {};
    const std::size_t aRead = std::fread(aHeader, 1, sizeof aHeader, aFile);
    std::fclose(aFile);
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (aRead != sizeof aHeader || aSize < 512 || std::memcmp(aHeader, kMagic, sizeof kMagic) != 0) {
      pReason = "not a SQLite database";
      return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
  }

  /// The last failure was another connection's lock.
  bool LockedByAnother() const {
    if (!mDb) return false;
    const int aCode = sqlite3_extended_errcode(mDb) & 0xff;
    return aCode == SQLITE_BUSY || aCode == SQLITE_LOCKED;
  }

  OpenResult TryOpen(const std::string& pFile, std::string& pReason) {
    Close();
    if (pFile != ":memory:")
      if (OpenResult r = PreCheck(pReason); r != OpenResult::Ok) return r;
    int aRc = sqlite3_open_v2(pFile.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr);
    if (aRc != SQLITE_OK) {
      pReason = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(aRc);
      // A path that exists but cannot be opened as a file (a folder in its place, say) is unreadable;
      // a path that does not exist means the folder itself is missing or locked down.
      std::error_code aError;
      const bool aExists = std::filesystem::exists(mPath, aError);
      return aExists && (aRc & 0xff) == SQLITE_CANTOPEN ? OpenResult::Corrupt
             : IsCorruption(aRc)                         ? OpenResult::Corrupt
                                                         : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(mDb, 1);
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);

    // SQLite opens anything without complaint; the first statements that read the file tell.
    // Nothing is written before the file has passed: a file that is not ours is left as it was.
    if (OpenResult r = QuickCheck(pReason); r != OpenResult::Ok) return r;
    if (OpenResult r = CheckSchema(pReason); r != OpenResult::Ok) return r;
    if (OpenResult r = Exec("PRAGMA journal_mode=WAL", pReason); r != OpenResult::Ok) return r;
    if (OpenResult r = Exec("PRAGMA synchronous=NORMAL", pReason); r != OpenResult::Ok) return r;
    if (OpenResult r = Exec("PRAGMA wal_autocheckpoint=0", pReason); r != OpenResult::Ok) return r;
    if (OpenResult r = Exec(kSchema, pReason); r != OpenResult::Ok) return r;

    struct Text {
      sqlite3_stmt** mStatement;
      const char* mSql;
    };
    const Text kStatements[] = {
        {&mGet, "SELECT type, value FROM settings WHERE key = ?1"},
        {&mSet,
         "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&mDelete, "DELETE FROM settings WHERE key = ?1"},
        {&mDeleteAll, "DELETE FROM settings"},
        {&mList, "SELECT key, type, value FROM settings ORDER BY key"},
        {&mBegin, "BEGIN IMMEDIATE"},
        {&mCommit, "COMMIT"},
        {&mRollback, "ROLLBACK"},
    };
    for (const Text& t : kStatements) {
      aRc = sqlite3_prepare_v3(mDb, t.mSql, -1, SQLITE_PREPARE_PERSISTENT, t.mStatement, nullptr);
      if (aRc != SQLITE_OK) {
        pReason = sqlite3_errmsg(mDb);
        return IsCorruption(aRc) ? OpenResult::Corrupt : OpenResult::Failed;
      }
    }
    return OpenResult::Ok;
  }

  OpenResult Exec(const char* pSql, std::string& pReason) {
    char* aMessage = nullptr;
    const int aRc = sqlite3_exec(mDb, pSql, nullptr, nullptr, &aMessage);
    if (aRc == SQLITE_OK) return OpenResult::Ok;
    pReason = aMessage ? aMessage : sqlite3_errstr(aRc);
    sqlite3_free(aMessage);
    return IsCorruption(aRc) || aRc == SQLITE_IOERR_SHORT_READ ? OpenResult::Corrupt : OpenResult::Failed;
  }

  /// A store holds one table, "settings", with the columns key, type and value; a database with
  /// anything else belongs to some other program.
  OpenResult CheckSchema(std::string& pReason) {
    sqlite3_stmt* aQuery = nullptr;
    int aRc = sqlite3_prepare_v2(mDb,
                                 "SELECT m.name, group_concat(c.name, ',') FROM sqlite_schema AS m"
                                 " LEFT JOIN pragma_table_info(m.name) AS c WHERE m.type = 'table' GROUP BY m.name",
                                 -1, &aQuery, nullptr);
    OpenResult aResult = OpenResult::Ok;
    while (aRc == SQLITE_OK && (aRc = sqlite3_step(aQuery)) == SQLITE_ROW) {
      const auto* aName = reinterpret_cast<const char*>(sqlite3_column_text(aQuery, 0));
      const auto* aColumns = reinterpret_cast<const char*>(sqlite3_column_text(aQuery, 1));
      if (std::string(aName ? aName : "") != "settings" || std::string(aColumns ? aColumns : "") != "key,type,value") {
        pReason = std::string("not a settings store (table ") + (aName ? aName : "?") + ")";
        aResult = OpenResult::Corrupt;
      }
      aRc = SQLITE_OK;
    }
    if (aRc != SQLITE_OK && aRc != SQLITE_DONE) {
      pReason = sqlite3_errmsg(mDb);
      aResult = IsCorruption(aRc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    sqlite3_finalize(aQuery);
    return aResult;
  }

  OpenResult QuickCheck(std::string& pReason) {
    sqlite3_stmt* aCheck = nullptr;
    int aRc = sqlite3_prepare_v2(mDb, "PRAGMA quick_check", -1, &aCheck, nullptr);
    std::string aFirst;
    if (aRc == SQLITE_OK) {
      aRc = sqlite3_step(aCheck);
      if (aRc == SQLITE_ROW) {
        const auto* aText = reinterpret_cast<const char*>(sqlite3_column_text(aCheck, 0));
        aFirst = aText ? aText : "";
        aRc = SQLITE_OK;
      }
    }
    if (aRc != SQLITE_OK && aRc != SQLITE_DONE) pReason = sqlite3_errmsg(mDb);
    sqlite3_finalize(aCheck);
    if (aRc != SQLITE_OK && aRc != SQLITE_DONE)
      return IsCorruption(aRc) || aRc == SQLITE_IOERR_SHORT_READ ? OpenResult::Corrupt : OpenResult::Failed;
    if (aFirst != "ok") {
      pReason = "integrity check: " + aFirst;
      return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
  }

  /// The one line a run without a usable file prints; the game plays on with its values in memory.
  void OpenInMemory(const std::string& pWhy) {
    mProblem = mPath.string() + " " + pWhy;
    std::cerr << "vexhurl: settings store: " << mProblem << "; progress cannot be saved this run\n";
    std::string aReason;
    mInMemory = true;
    if (TryOpen(":memory:", aReason) != OpenResult::Ok)
      std::cerr << "vexhurl: settings store: cannot make an in-memory store (" << aReason << ")\n";
  }

  void Close() {
    for (sqlite3_stmt** s : {&mGet, &mSet, &mDelete, &mDeleteAll, &mList, &mBegin, &mCommit, &mRollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (mDb) sqlite3_close_v2(mDb);
    mDb = nullptr;
  }

  /// Renames the file and its -wal and -shm companions to <file>.corrupt-<UTC stamp>[-n].
  bool MoveAside(std::string& pAside) {
    namespace fs = std::filesystem;
    std::error_code aError;
    const std::string aBase = mPath.string() + ".corrupt-" + UtcStamp();
    pAside = aBase;
    for (int n = 2; fs::exists(pAside, aError) || fs::exists(pAside + "-wal", aError); ++n)
      pAside = aBase + "-" + std::to_string(n);
    fs::rename(mPath, pAside, aError);
    if (aError) return false;
    for (const char* aSuffix : {"-wal", "-shm"}) {
      const std::string aCompanion = mPath.string() + aSuffix;
      if (fs::exists(aCompanion, aError)) fs::rename(aCompanion, pAside + aSuffix, aError);
    }
    return true;
  }

  /// A corrupt file noticed after opening is handled as at opening: moved aside, started afresh.
  bool RecoverIfCorrupt(int pCode) {
    if (!IsCorruption(pCode) || mInMemory) return false;
    Close();
    std::cerr << "vexhurl: settings store: " << mPath.string() << " became corrupt while in use\n";
    Open();
    return true;
  }

  /// One committed transaction: BEGIN IMMEDIATE, the statements pBody runs (it returns the first
  /// result that is not SQLITE_DONE, or SQLITE_DONE), COMMIT. Either every change lands or none.
  template <class F>
  bool Transact(const std::string& pWhat, F&& pBody) {
    for (int aTry = 0; aTry < 2; ++aTry) {
      if (!mDb) return false;
      int aRc = Step(mBegin);
      if (aRc == SQLITE_DONE) {
        aRc = pBody();
        if (aRc == SQLITE_DONE) aRc = Step(mCommit);
        if (aRc != SQLITE_DONE && !sqlite3_get_autocommit(mDb)) Step(mRollback);
      }
      if (aRc == SQLITE_DONE) {
        WebHost::Persist();  // in a page, a committed write is copied to the browser's storage
        return true;
      }
      if (RecoverIfCorrupt(aRc)) continue;
      std::cerr << "vexhurl: settings store: could not write " << pWhat << ": " << sqlite3_errstr(aRc) << "\n";
      if (mProblem.empty()) mProblem = "could not write " + pWhat + " to " + mPath.string() + ": " + sqlite3_errstr(aRc);
      return false;
    }
    return false;
  }

  /// pStatement with pBind's values, stepped once.
  template <class F>
  static int RunBound(sqlite3_stmt* pStatement, F&& pBind) {
    StatementUse aUse{pStatement};
    pBind(pStatement);
    return sqlite3_step(pStatement);
  }

  template <class F>
  bool Write(sqlite3_stmt* Impl::*pStatement, const std::string& pKey, F&& pBind) {
    return Transact("\"" + pKey + "\"", [&] { return RunBound(this->*pStatement, pBind); });
  }

  int Step(sqlite3_stmt* pStatement) {
    StatementUse aUse{pStatement};
    return sqlite3_step(pStatement);
  }

  std::optional<Value> Read(const std::string& pKey) {
    if (const Value* aPending = Pending(pKey)) return *aPending;
    for (int aTry = 0; aTry < 2; ++aTry) {
      if (!mDb) return std::nullopt;
      StatementUse aUse{mGet};
      BindText(mGet, 1, pKey);
      const int aRc = sqlite3_step(mGet);
      if (aRc == SQLITE_ROW) return ReadValue(mGet, sqlite3_column_int(mGet, 0), 1);
      if (aRc == SQLITE_DONE) return std::nullopt;
      if (!RecoverIfCorrupt(aRc)) return std::nullopt;
    }
    return std::nullopt;
  }

  static void BindValue(sqlite3_stmt* s, const std::string& pKey, const Value& pValue) {
    BindText(s, 1, pKey);
    switch (pValue.index()) {
      case 0:
        sqlite3_bind_int(s, 2, kTypeInt);
        sqlite3_bind_int64(s, 3, std::get<int32_t>(pValue));
        break;
      case 1:
        sqlite3_bind_int(s, 2, kTypeFloat);
        sqlite3_bind_int64(s, 3, std::bit_cast<uint32_t>(std::get<float>(pValue)));
        break;
      default:
        sqlite3_bind_int(s, 2, kTypeString);
        BindText(s, 3, std::get<std::string>(pValue));
    }
  }

  bool SetValue(const std::string& pKey, const Value& pValue) {
    if (mBatchDepth > 0) {
      if (Value* aPending = Pending(pKey)) {
        *aPending = pValue;
      } else {
        mPending.push_back({pKey, pValue});
      }
      return true;
    }
    return Write(&Impl::mSet, pKey, [&](sqlite3_stmt* s) { BindValue(s, pKey, pValue); });
  }

  /// The value an open batch holds for pKey, if any.
  Value* Pending(const std::string& pKey) {
    for (Row& r : mPending)
      if (r.mKey == pKey) return &r.mValue;
    return nullptr;
  }

  /// Writes what the open batch gathered, in one transaction, and forgets it either way.
  bool FlushPending() {
    if (mPending.empty()) return true;
    std::vector<Row> aRows;
    aRows.swap(mPending);
    return SetValues(aRows);
  }

  bool SetValues(const std::vector<Row>& pRows) {
    std::string aWhat;
    for (const Row& r : pRows) aWhat += (aWhat.empty() ? "\"" : ", \"") + r.mKey + "\"";
    return Transact(aWhat, [&] {
      for (const Row& r : pRows)
        if (int aRc = RunBound(mSet, [&](sqlite3_stmt* s) { BindValue(s, r.mKey, r.mValue); }); aRc != SQLITE_DONE)
          return aRc;
      return SQLITE_DONE;
    });
  }

  std::filesystem::path mPath;
  sqlite3* mDb = nullptr;
  bool mInMemory = false;
  std::string mProblem;
  // The open batches and the rows they gathered, in the order first written.
  int mBatchDepth = 0;
  std::vector<Row> mPending;
  sqlite3_stmt* mGet = nullptr;
  sqlite3_stmt* mSet = nullptr;
  sqlite3_stmt* mDelete = nullptr;
  sqlite3_stmt* mDeleteAll = nullptr;
  sqlite3_stmt* mList = nullptr;
  sqlite3_stmt* mBegin = nullptr;
  sqlite3_stmt* mCommit = nullptr;
  sqlite3_stmt* mRollback = nullptr;
};

namespace {
struct SharedStore {
  std::unique_ptr<SettingsStore> mStore;
  uint64_t mGeneration = 0;
  bool mHooked = false;
};
SharedStore& Shared() {
  static SharedStore aShared;
  return aShared;
}
}  // namespace

SettingsStore& SettingsStore::Instance() {
  SharedStore& s = Shared();
  if (!s.mHooked) {
    // Scene loads are the quiet moments to fold the log into the file; exit does it on close.
    s.mHooked = true;
    SceneManager::Instance().SceneLoaded.Subscribe(&s, [](int) {
      if (Shared().mStore) Shared().mStore->Checkpoint();
    });
  }
  const std::filesystem::path& aFolder = DataFolder::Current();
  if (!s.mStore || s.mGeneration != DataFolder::Generation()) {
    s.mStore.reset();
    s.mStore = std::make_unique<SettingsStore>(aFolder / "settings.db");
    s.mGeneration = DataFolder::Generation();
  }
  return *s.mStore;
}

void SettingsStore::UseFolder(const std::filesystem::path& pFolder) {
  Shared().mStore.reset();
  DataFolder::Use(pFolder);
}

void SettingsStore::CloseInstance() { Shared().mStore.reset(); }

SettingsStore::SettingsStore(const std::filesystem::path& pPath) : mImpl(std::make_unique<Impl>(pPath)) {}
SettingsStore::~SettingsStore() = default;

int32_t SettingsStore::GetInt(const std::string& pKey, int32_t pDefault) {
  std::optional<Value> v = mImpl->Read(pKey);
  return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : pDefault;
}

float SettingsStore::GetFloat(const std::string& pKey, float pDefault) {
  std::optional<Value> v = mImpl->Read(pKey);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : pDefault;
}

std::string SettingsStore::GetString(const std::string& pKey, const std::string& pDefault) {
  std::optional<Value> v = mImpl->Read(pKey);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(std::move(*v)) : pDefault;
}

std::optional<SettingsStore::Value> SettingsStore::Get(const std::string& pKey) { return mImpl->Read(pKey); }

bool SettingsStore::HasKey(const std::string& pKey) { return mImpl->Read(pKey).has_value(); }

bool SettingsStore::SetInt(const std::string& pKey, int32_t pValue) { return mImpl->SetValue(pKey, Value{pValue}); }

bool SettingsStore::SetFloat(const std::string& pKey, float pValue) { return mImpl->SetValue(pKey, Value{pValue}); }

bool SettingsStore::SetString(const std::string& pKey, const std::string& pValue) {
  return mImpl->SetValue(pKey, Value{pValue});
}

bool SettingsStore::Set(const std::string& pKey, const Value& pValue) { return mImpl->SetValue(pKey, pValue); }

bool SettingsStore::SetAll(const std::vector<Row>& pRows) {
  if (mImpl->mBatchDepth > 0) {
    for (const Row& r : pRows) mImpl->SetValue(r.mKey, r.mValue);
    return true;
  }
  return pRows.empty() || mImpl->SetValues(pRows);
}

bool SettingsStore::DeleteKey(const std::string& pKey) {
  mImpl->FlushPending();
  return mImpl->Write(&Impl::mDelete, pKey, [&](sqlite3_stmt* s) { BindText(s, 1, pKey); });
}

bool SettingsStore::DeleteAll() {
  mImpl->FlushPending();
  return mImpl->Write(&Impl::mDeleteAll, "(every key)", [](sqlite3_stmt*) {});
}

std::vector<SettingsStore::Row> SettingsStore::List() {
  // An open batch's rows first; the stored rows it has not overwritten join them, and all are sorted.
  std::vector<Row> aRows = mImpl->mPending;
  const std::size_t aPendingCount = aRows.size();
  StatementUse aUse{mImpl->mList};
  sqlite3_stmt* s = mImpl->mList;
  int aRc;
  while (mImpl->mDb && (aRc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* aKey = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::optional<Value> v = ReadValue(s, sqlite3_column_int(s, 1), 2);
    if (!v) continue;  // a row changed behind the store's back: it reads as absent, so it lists as absent
    std::string aName(aKey ? aKey : "", sqlite3_column_bytes(s, 0));
    if (aPendingCount > 0 && mImpl->Pending(aName)) continue;  // the batch's value stands
    aRows.push_back({std::move(aName), std::move(*v)});
  }
  if (aPendingCount > 0)
    std::sort(aRows.begin(), aRows.end(), [](const Row& a, const Row& b) { return a.mKey < b.mKey; });
  return aRows;
}

void SettingsStore::Checkpoint() {
  if (mImpl->mDb && !mImpl->mInMemory)
    sqlite3_wal_checkpoint_v2(mImpl->mDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

const std::filesystem::path& SettingsStore::FilePath() const { return mImpl->mPath; }

bool SettingsStore::InMemoryOnly() const { return mImpl->mInMemory; }

const std::string& SettingsStore::SaveProblem() const { return mImpl->mProblem; }

SettingsStore::Batch::Batch(SettingsStore& pStore) : mStore(&pStore) { ++pStore.mImpl->mBatchDepth; }

SettingsStore::Batch::~Batch() { Commit(); }

bool SettingsStore::Batch::Commit() {
  if (!mStore) return true;
  Impl& aImpl = *mStore->mImpl;
  mStore = nullptr;
  return --aImpl.mBatchDepth > 0 || aImpl.FlushPending();
}

const char* SettingsStore::TypeName(const Value& pValue) {
  switch (pValue.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

}  // namespace vx
