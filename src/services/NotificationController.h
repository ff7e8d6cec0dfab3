#pragma once
// NotificationController: at every start of the game, replaces the reminder notifications with
// three fresh daily ones (a day after this start, and every day at 13:30 and at 20:30 local time).
// Lives for the whole run on the first scene's object; later copies destroy themselves.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class NotificationScheduler;

class NotificationController : public Component {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr const char* kTitle = "Vexhurl!";
  /// Ids of the reminders: a day after the start, daily at 13:30, daily at 20:30.
  static constexpr int kDayAfterStartId = 1, kAfternoonId = 2, kEveningId = 3;

  /// The kept controller; reads empty until one has been created.
  static inline Ref<NotificationController> _mInstance;

  /// Reminder texts (set in the scene; at least one).
  std::vector<std::string> msgList;

  /// Cancels the three reminders by id.
  void StopAllNotification();
  /// Schedules the three reminders from now.
  void CheckAndSetNotification();
  /// A random ordering of pInputList, drawn from a generator of its own (never the match's).
  static std::vector<std::string> ShuffleList(const std::vector<std::string>& pInputList);
  /// Schedules reminder pId, first after pDelay and then every pTimeOut whole seconds.
  void SendRepeatingNotification(int pId, int64_t pDelay, int64_t pTimeOut, const std::string& pTitle,
                                 const std::string& pMsg);

  /// Whole seconds from pNow until the next local pHour:pMinute:00 on a calendar day: today's, or
  /// tomorrow's once today's has passed (0 within that very second). Days of 23 or 25 hours
  /// (clock changes) are counted as they are on the wall clock.
  static int64_t SecondsUntilLocal(std::chrono::system_clock::time_point pNow, int pHour, int pMinute);

  /// Where reminders are scheduled: the platform's unless set (tests give their own). Not owned.
  static inline NotificationScheduler* sScheduler = nullptr;
  /// The wall clock: the system's unless set (tests give a fixed one).
  static inline Clock sClock;

  void Awake() override;

  static void DescribeFields(FieldTable<NotificationController>& pTable);

 private:
  static NotificationScheduler& Scheduler();
  std::string FirstOfShuffle() const;
};

}  // namespace vx
