// Fuzz target: notifications.json as the scheduler reads it, then the next showing of every
// notification it kept at the extremes of time, and a reschedule over it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/notify/NotificationScheduler.h"

namespace {
std::filesystem::path Folder() {
  static const std::filesystem::path aFolder = [] {
    std::string aTemplate = (std::filesystem::temp_directory_path() / "vexhurl-fuzz-notify-XXXXXX").string();
    return std::filesystem::path(mkdtemp(aTemplate.data()));
  }();
  return aFolder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t pSize) {
  using vx::NotificationScheduler;
  const std::filesystem::path aFile = Folder() / "notifications.json";
  std::ofstream(aFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(pSize));
  NotificationScheduler aScheduler(aFile, [] { return int64_t{1'700'000'000'000}; });
  std::ostringstream aLog;
  for (const auto& s : aScheduler.List(aLog))
    for (int64_t aNow : {int64_t{0}, s.mFirstAtMs, NotificationScheduler::kLatestMs}) (void)s.NextAtMs(aNow);
  NotificationScheduler::Notification aAgain;
  aAgain.mId = pSize > 0 ? pData[0] : 0;
  aAgain.mDelayMs = INT64_MAX;
  aAgain.mRepeatMs = INT64_MIN;
  std::ostringstream aQuiet;
  auto* aOld = std::cerr.rdbuf(aQuiet.rdbuf());
  aScheduler.ScheduleRepeating(aAgain);
  std::cerr.rdbuf(aOld);
  return 0;
}
