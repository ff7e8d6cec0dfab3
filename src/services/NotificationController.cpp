#include "services/NotificationController.h"

#include <ctime>
#include <random>

#include "platform/io/ComponentRegistry.h"
#include "platform/notify/NotificationScheduler.h"
#include "platform/runtime/Scene.h"

namespace vx {

VX_REGISTER_COMPONENT(NotificationController);

namespace {

constexpr int64_t kDaySeconds = 24 * 60 * 60;
constexpr int kAfternoonHour = 13, kEveningHour = 20, kReminderMinute = 30;

// Local calendar time pDayOffset days after pLocal's date, at pHour:pMinute:00, as a time_t.
// mktime normalises the day of the month and works out whether summer time applies that day.
std::time_t LocalTimeOnDay(const std::tm& pLocal, int pDayOffset, int pHour, int pMinute) {
  std::tm aAt = pLocal;
  aAt.tm_mday += pDayOffset;
  aAt.tm_hour = pHour;
  aAt.tm_min = pMinute;
  aAt.tm_sec = 0;
  aAt.tm_isdst = -1;
  return std::mktime(&aAt);
}

}  // namespace

void NotificationController::DescribeFields(FieldTable<NotificationController>& pTable) {
  pTable.Field("msgList", &NotificationController::msgList);
}

NotificationScheduler& NotificationController::Scheduler() {
  return sScheduler ? *sScheduler : NotificationScheduler::Instance();
}

void NotificationController::Awake() {
  if (_mInstance) {
    if (_mInstance.Get() != this) Scene::Destroy(GetObject());
    return;
  }
  _mInstance = this;
  GetObject().DontDestroyOnLoad();
  Scheduler().ClearShown();
  StopAllNotification();
  CheckAndSetNotification();
}

void NotificationController::StopAllNotification() {
  for (int aId : {kDayAfterStartId, kAfternoonId, kEveningId}) Scheduler().Cancel(aId);
}

int64_t NotificationController::SecondsUntilLocal(std::chrono::system_clock::time_point pNow, int pHour,
                                                  int pMinute) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  // Counted from the start of the current second: the scheduler adds the whole seconds to its own
  // reading of the clock, a moment later, so the reminder is due on the stroke of the minute or a
  // fraction of a second after it, never before.
  const auto aNow = std::chrono::floor<seconds>(pNow);
  const std::time_t aNowSeconds = std::chrono::system_clock::to_time_t(aNow);
  std::tm aLocal{};
  localtime_r(&aNowSeconds, &aLocal);
  auto aUntil = [&](int pDayOffset) {
    const auto aAt = std::chrono::system_clock::from_time_t(LocalTimeOnDay(aLocal, pDayOffset, pHour, pMinute));
    return duration_cast<seconds>(aAt - aNow).count();
  };
  const int64_t aToday = aUntil(0);
  // Tomorrow's time on the calendar, not today's plus 24 hours: across a clock change the two differ
  // by an hour.
  return aToday >= 0 ? aToday : aUntil(1);
}

void NotificationController::CheckAndSetNotification() {
  const auto aNow = sClock ? sClock() : std::chrono::system_clock::now();
  SendRepeatingNotification(kDayAfterStartId, kDaySeconds, kDaySeconds, kTitle, FirstOfShuffle());
  SendRepeatingNotification(kAfternoonId, SecondsUntilLocal(aNow, kAfternoonHour, kReminderMinute), kDaySeconds, kTitle,
                            FirstOfShuffle());
  SendRepeatingNotification(kEveningId, SecondsUntilLocal(aNow, kEveningHour, kReminderMinute), kDaySeconds, kTitle,
                            FirstOfShuffle());
}

std::vector<std::string> NotificationController::ShuffleList(const std::vector<std::string>& pInputList) {
  std::vector<std::string> aLeft = pInputList, aShuffled;
  aShuffled.reserve(aLeft.size());
  std::mt19937 aGenerator{std::random_device{}()};
  while (!aLeft.empty()) {
    std::uniform_int_distribution<std::size_t> aPick(0, aLeft.size() - 1);
    const auto aAt = aLeft.begin() + static_cast<std::ptrdiff_t>(aPick(aGenerator));
    aShuffled.push_back(std::move(*aAt));
    aLeft.erase(aAt);
  }
  return aShuffled;
}

std::string NotificationController::FirstOfShuffle() const {
  const std::vector<std::string> aShuffled = ShuffleList(msgList);
  return aShuffled.empty() ? std::string() : aShuffled.front();
}

void NotificationController::SendRepeatingNotification(int pId, int64_t pDelay, int64_t pTimeOut,
                                                       const std::string& pTitle, const std::string& pMsg) {
  NotificationScheduler::Notification aNotification;
  aNotification.mId = pId;
  aNotification.mDelayMs = pDelay * 1000;
  aNotification.mRepeatMs = pTimeOut * 1000;
  aNotification.mTitle = pTitle;
  aNotification.mMessage = pMsg;
  aNotification.mBackground = {255, 255, 255, 255};
  aNotification.mSound = true;
  aNotification.mVibrate = true;
  aNotification.mLights = true;
  aNotification.mLargeIcon = "";
  aNotification.mSoundName = "";
  aNotification.mChannel = "default";
  aNotification.mActions.clear();
  Scheduler().ScheduleRepeating(aNotification);
}

}  // namespace vx
