#pragma once
// AnalyticsService: records the game's progression events, one JSON object per line, in
// analytics.jsonl in the data folder. The first progression name of every event is the
// application's version; the game supplies the second and third, and an optional score.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vx {

class AnalyticsService {
 public:
  /// Progression statuses, numbered as the game passes them.
  enum class Status { Start = 1, Complete = 2, Fail = 3 };
  /// Milliseconds since the Unix epoch.
  using Clock = std::function<int64_t()>;

  /// The service of analytics.jsonl in the current data folder, on the system clock.
  static AnalyticsService& Instance();
  /// pFile empty: analytics.jsonl in the current data folder (looked up at each event).
  explicit AnalyticsService(std::filesystem::path pFile = {}, Clock pClock = {});

  /// Starts a session: records one "initialize" line the first time it is called. Events sent
  /// before it are recorded all the same.
  void Initialize();
  bool Initialized() const { return mInitialized; }

  /// A progression event named (version), (version, pName2) or (version, pName2, pName3), with
  /// or without a score.
  void Progression(Status pStatus);
  void Progression(Status pStatus, std::string_view pName2);
  void Progression(Status pStatus, std::string_view pName2, std::string_view pName3);
  void Progression(Status pStatus, std::string_view pName2, int32_t pScore);
  void Progression(Status pStatus, std::string_view pName2, std::string_view pName3, int32_t pScore);

  /// The application's version: the first progression name.
  static const char* Version();
  /// "start", "complete", "fail"; "unknown" for a value outside the enumeration.
  static const char* StatusName(Status pStatus);
  std::filesystem::path FilePath() const;

 private:
  void Record(Status pStatus, int pNames, std::string_view pName2, std::string_view pName3, const int32_t* pScore);
  void Append(const std::string& pLine);

  std::filesystem::path mFile;
  Clock mClock;
  bool mInitialized = false;
  bool mReportedFailure = false;
};

}  // namespace vx
