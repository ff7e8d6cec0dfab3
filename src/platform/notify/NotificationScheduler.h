#pragma once
// NotificationScheduler: the game's local reminder notifications, kept in notifications.json in
// the data folder. It records what the game schedules; showing them is left to the platform's
// notification facility, which this build has none of.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vx {

class NotificationScheduler {
 public:
  struct Rgba {
    uint8_t mR = 255, mG = 255, mB = 255, mA = 255;
    bool operator==(const Rgba&) const = default;
  };
  /// A button offered with the notification.
  struct Action {
    std::string mIdentifier;
    std::string mTitle;
    bool operator==(const Action&) const = default;
  };
  struct Notification {
    int mId = 0;
    int64_t mDelayMs = 0;   ///< first shown this long after it is scheduled
    int64_t mRepeatMs = 0;  ///< then again at this interval; 0 shows it once
    std::string mTitle;
    std::string mMessage;
    Rgba mBackground;  ///< white at full opacity unless set
    bool mSound = true;
    bool mVibrate = true;
    bool mLights = true;
    std::string mLargeIcon;  ///< icon name; empty for none
    std::string mSoundName;  ///< empty for the default sound
    std::string mChannel = "default";
    std::vector<Action> mActions;
    bool operator==(const Notification&) const = default;
  };
  /// A notification as kept: with when it was scheduled and when it first shows (ms since the
  /// Unix epoch, UTC).
  struct Scheduled {
    Notification mNotification;
    int64_t mScheduledAtMs = 0;
    int64_t mFirstAtMs = 0;
    /// The first showing at or after pNowMs (the first one, if it has passed and never repeats).
    int64_t NextAtMs(int64_t pNowMs) const;
  };
  /// Milliseconds since the Unix epoch.
  using Clock = std::function<int64_t()>;
  /// The latest time a file may hold (9999-12-31T23:59:59.999Z), and the longest delay or repeat:
  /// every sum and difference of times stays far inside 64 bits. Times are never negative.
  static constexpr int64_t kLatestMs = 253'402'300'799'999;
  static int64_t SystemNowMs();

  /// The scheduler of notifications.json in the current data folder, on the system clock.
  static NotificationScheduler& Instance();
  /// pFile empty: notifications.json in the current data folder (looked up at each call).
  explicit NotificationScheduler(std::filesystem::path pFile = {}, Clock pClock = {});

  /// Schedules pNotification from now, replacing any with the same id. False (with one line on
  /// stderr) when the file could not be written.
  bool ScheduleRepeating(const Notification& pNotification);
  /// Cancels the notification with that id; an unknown id does nothing.
  bool Cancel(int pId);
  /// Cancels every scheduled notification.
  bool CancelAll();
  /// Removes the app's notifications already on show. None are ever shown here, so this does
  /// nothing; it exists so that the game calls what a real platform needs.
  void ClearShown() {}
  /// The scheduled notifications, by id. A malformed file (bad JSON, a field of the wrong type, a
  /// time out of range, something that is not a regular file) reads as empty (one line on stderr).
  std::vector<Scheduled> List() const;
  /// The same, reporting a malformed file on pLog.
  std::vector<Scheduled> List(std::ostream& pLog) const;
  std::filesystem::path FilePath() const;

 private:
  std::vector<Scheduled> Load(std::ostream& pLog) const;
  bool Save(const std::vector<Scheduled>& pAll) const;

  std::filesystem::path mFile;
  Clock mClock;
};

}  // namespace vx
