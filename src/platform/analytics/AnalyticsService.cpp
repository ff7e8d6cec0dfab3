#include "platform/analytics/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/BuildInfo.h"
#include "platform/store/DataFolder.h"

namespace vx {
namespace {

int64_t SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// 2025-01-31T23:59:59.123Z
std::string UtcStamp(int64_t pMs) {
  // Whole seconds go through gmtime_r and the remainder becomes three digits: 1500 ms gives second
  // 1 and ".500". This expects times from 1970 on, as % keeps the sign of a negative value.
  const std::time_t aSeconds = static_cast<std::time_t>(pMs / 1000);
  std::tm aUtc{};
  gmtime_r(&aSeconds, &aUtc);
  char aText[40];
  const std::size_t n = std::strftime(aText, sizeof aText, "%Y-%m-%dT%H:%M:%S", &aUtc);
  // Starts at offset n, over strftime's terminator, so the fraction follows the seconds directly.
  std::snprintf(aText + n, sizeof aText - n, ".%03dZ", static_cast<int>(pMs % 1000));
  return aText;
}

}  // namespace

AnalyticsService& AnalyticsService::Instance() {
  static AnalyticsService aInstance;
  return aInstance;
}

// An empty pClock is replaced here, so mClock can be called without a check.
AnalyticsService::AnalyticsService(std::filesystem::path pFile, Clock pClock)
    : mFile(std::move(pFile)), mClock(pClock ? std::move(pClock) : Clock(&SystemNowMs)) {}

const char* AnalyticsService::Version() { return build::kVersion; }

const char* AnalyticsService::StatusName(Status pStatus) {
  switch (pStatus) {
    case Status::Start: return "start";
    case Status::Complete: return "complete";
    case Status::Fail: return "fail";
  }
  return "unknown";
}

std::filesystem::path AnalyticsService::FilePath() const {
  return mFile.empty() ? DataFolder::File("analytics.jsonl") : mFile;
}

void AnalyticsService::Initialize() {
  if (mInitialized) return;
  // Set before the write, so a later call does not retry a line that failed.
  mInitialized = true;
  nlohmann::ordered_json aLine{{"time", UtcStamp(mClock())}, {"event", "initialize"}, {"version", Version()}};
  Append(aLine.dump());
}

void AnalyticsService::Progression(Status pStatus) { Record(pStatus, 1, {}, {}, nullptr); }

void AnalyticsService::Progression(Status pStatus, std::string_view pName2) { Record(pStatus, 2, pName2, {}, nullptr); }

void AnalyticsService::Progression(Status pStatus, std::string_view pName2, std::string_view pName3) {
  Record(pStatus, 3, pName2, pName3, nullptr);
}

// The address of the parameter is enough, as Record reads it before returning. Null means no
// score, so a score of 0 is still written.
void AnalyticsService::Progression(Status pStatus, std::string_view pName2, int32_t pScore) {
  Record(pStatus, 2, pName2, {}, &pScore);
}

void AnalyticsService::Progression(Status pStatus, std::string_view pName2, std::string_view pName3, int32_t pScore) {
  Record(pStatus, 3, pName2, pName3, &pScore);
}

// pNames says how many names were given, so an empty pName2 is recorded as an empty string instead
// of being left out.
void AnalyticsService::Record(Status pStatus, int pNames, std::string_view pName2, std::string_view pName3,
                              const int32_t* pScore) {
  nlohmann::ordered_json aLine{{"time", UtcStamp(mClock())}, {"event", "progression"}};
  const char* aName = StatusName(pStatus);
  // A value outside the enumeration is kept as its number: 7 is written as 7.
  if (std::string_view(aName) == "unknown")
    aLine["status"] = static_cast<int>(pStatus);
  else
    aLine["status"] = aName;
  aLine["progression01"] = Version();
  if (pNames >= 2) aLine["progression02"] = std::string(pName2);
  if (pNames >= 3) aLine["progression03"] = std::string(pName3);
  if (pScore) aLine["score"] = *pScore;
  // Names are the game's own text; bytes that are not UTF-8 are replaced rather than refused.
  Append(aLine.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AnalyticsService::Append(const std::string& pLine) {
  // One write of the whole line to a file opened for appending: lines from two running copies
  // never interleave. Only a regular file is written (a FIFO in its place would block the game;
  // opening without blocking refuses it), and a last line left without its line break (a run
  // stopped mid-write, an edit) gets one first, so the new event starts a line of its own.
  std::string aText = pLine + "\n";
  const std::filesystem::path aPath = FilePath();
  const int aFd = ::open(aPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  bool aOk = aFd >= 0;
  if (aOk) {
    struct stat aInfo {};
    aOk = ::fstat(aFd, &aInfo) == 0 && S_ISREG(aInfo.st_mode);
    char aLast = '\n';
    if (aOk && aInfo.st_size > 0 && ::pread(aFd, &aLast, 1, aInfo.st_size - 1) == 1 && aLast != '\n')
      aText.insert(aText.begin(), '\n');
    if (aOk) aOk = ::write(aFd, aText.data(), aText.size()) == static_cast<ssize_t>(aText.size());
    aOk = ::close(aFd) == 0 && aOk;
  }
  if (!aOk && !mReportedFailure) {
    mReportedFailure = true;  // once: a full disk should not flood the log with one line per event
    std::cerr << "vexhurl: analytics: cannot write " << aPath.string() << "; events are dropped\n";
  }
}

}  // namespace vx
