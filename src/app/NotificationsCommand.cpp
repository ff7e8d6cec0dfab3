/*
 * Turns the scheduler's list into plain text, one row for each notification, with small helpers
 * that format a moment and a repeat interval. The clock is read once, so the next showing in each
 * row is worked out against the same moment.
 */
#include "app/NotificationsCommand.h"

#include <fmt/format.h>

#include <ctime>

#include "platform/notify/NotificationScheduler.h"

namespace vx::app {
namespace {

std::string LocalTime(int64_t pMs) {
  const std::time_t aSeconds = static_cast<std::time_t>(pMs / 1000);
  std::tm aLocal{};
  localtime_r(&aSeconds, &aLocal);
  // The format yields 19 characters for a four-digit year, so they fit with the terminator.
  char aText[32];
  std::strftime(aText, sizeof aText, "%Y-%m-%d %H:%M:%S", &aLocal);
  return aText;
}

// 86400000 ms -> "24h", 5400000 -> "1h30m", 90500 -> "1m30.5s".
std::string Interval(int64_t pMs) {
  // A repeat of zero or less marks a notification that does not repeat.
  if (pMs <= 0) return "once";
  const int64_t aHours = pMs / 3600000, aMinutes = pMs / 60000 % 60, aMs = pMs % 60000;
  std::string aText = "every ";
  if (aHours) aText += fmt::format("{}h", aHours);
  if (aMinutes) aText += fmt::format("{}m", aMinutes);
  // aMs still holds the seconds part in milliseconds: 90500 leaves 30500, printed as 30.5s, while
  // an exact 30000 takes the integer branch and prints 30s.
  if (aMs) aText += aMs % 1000 ? fmt::format("{}s", aMs / 1000.0) : fmt::format("{}s", aMs / 1000);
  return aText;
}

}  // namespace

int RunNotificationsCommand(std::ostream& pOut, std::ostream& pErr) {
  NotificationScheduler& aScheduler = NotificationScheduler::Instance();
  const std::vector<NotificationScheduler::Scheduled> aAll = aScheduler.List(pErr);

  if (aAll.empty()) {
    pOut << "no notifications scheduled (" << aScheduler.FilePath().string() << ")\n";
    return 0;
  }
  const int64_t aNow = NotificationScheduler::SystemNowMs();
  for (const NotificationScheduler::Scheduled& s : aAll) {
    const NotificationScheduler::Notification& n = s.mNotification;
    pOut << fmt::format("{} next {} {} \"{}\" \"{}\"", n.mId, LocalTime(s.NextAtMs(aNow)), Interval(n.mRepeatMs), n.mTitle,
                        n.mMessage)
         << '\n';
  }
  return 0;
}

}  // namespace vx::app
