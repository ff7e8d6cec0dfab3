/*
 * Keeps scheduled notifications as one JSON list on disk and works out when each is next due. No
 * list is held in memory between calls: scheduling or cancelling by id loads the whole file,
 * changes the list and writes all of it back, and listing reads it afresh. Times are forced into
 * the accepted range before saving, because reading refuses a file with any value outside it.
 * Trouble in reading is logged and gives an empty list, while a failed write comes back as false.
 */
#include "platform/notify/NotificationScheduler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/store/DataFolder.h"

namespace vx {
namespace {

using nlohmann::json;

// FromJson requires each of these keys, so one renamed or dropped here alone makes the saved file
// read as empty.
json ToJson(const NotificationScheduler::Scheduled& s) {
  const NotificationScheduler::Notification& n = s.mNotification;
  json aActions = json::array();
  for (const auto& a : n.mActions) aActions.push_back({{"identifier", a.mIdentifier}, {"title", a.mTitle}});
  return {{"id", n.mId},
          {"scheduledAtMs", s.mScheduledAtMs},
          {"firstAtMs", s.mFirstAtMs},
          {"delayMs", n.mDelayMs},
          {"repeatMs", n.mRepeatMs},
          {"title", n.mTitle},
          {"message", n.mMessage},
          {"background", {n.mBackground.mR, n.mBackground.mG, n.mBackground.mB, n.mBackground.mA}},
          {"sound", n.mSound},
          {"vibrate", n.mVibrate},
          {"lights", n.mLights},
          {"largeIcon", n.mLargeIcon},
          {"soundName", n.mSoundName},
          {"channel", n.mChannel},
          {"actions", aActions}};
}

// A whole number from pLow to pHigh; a fraction, 1e300 or a number past the bounds is refused
// (json::out_of_range) instead of being converted with undefined results.
template <class T>
T Whole(const json& pValue, const char* pName, int64_t pLow, int64_t pHigh) {
  bool aInRange = false;
  // The parser stores a whole number without a minus sign as unsigned, even one too big for
  // int64_t; comparing as uint64_t keeps that from wrapping to a negative. Only pHigh is tested,
  // which relies on pLow being zero or less, as in every call here.
  if (pValue.is_number_unsigned()) {
    aInRange = pHigh >= 0 && pValue.get<uint64_t>() <= static_cast<uint64_t>(pHigh);
  } else if (pValue.is_number_integer()) {
    const int64_t v = pValue.get<int64_t>();
    aInRange = v >= pLow && v <= pHigh;
  } else {
    throw json::type_error::create(302, std::string(pName) + " must be a whole number", &pValue);
  }
  if (!aInRange)
    throw json::out_of_range::create(406, std::string(pName) + " is out of range (" + std::to_string(pLow) + " to " +
                                              std::to_string(pHigh) + ")", &pValue);
  return static_cast<T>(pValue.get<int64_t>());
}

int64_t Time(const json& j, const char* pName) {
  return Whole<int64_t>(j.at(pName), pName, 0, NotificationScheduler::kLatestMs);
}

// Throws json::exception when a field is missing, of the wrong type or out of range.
NotificationScheduler::Scheduled FromJson(const json& j) {
  NotificationScheduler::Scheduled s;
  NotificationScheduler::Notification& n = s.mNotification;
  n.mId = Whole<int>(j.at("id"), "id", INT32_MIN, INT32_MAX);
  s.mScheduledAtMs = Time(j, "scheduledAtMs");
  s.mFirstAtMs = Time(j, "firstAtMs");
  n.mDelayMs = Time(j, "delayMs");
  n.mRepeatMs = Time(j, "repeatMs");
  j.at("title").get_to(n.mTitle);
  j.at("message").get_to(n.mMessage);
  const json& aColour = j.at("background");
  if (!aColour.is_array() || aColour.size() != 4) throw json::type_error::create(302, "background needs 4 values", &j);
  n.mBackground.mR = Whole<uint8_t>(aColour.at(0), "background", 0, 255);
  n.mBackground.mG = Whole<uint8_t>(aColour.at(1), "background", 0, 255);
  n.mBackground.mB = Whole<uint8_t>(aColour.at(2), "background", 0, 255);
  n.mBackground.mA = Whole<uint8_t>(aColour.at(3), "background", 0, 255);
  j.at("sound").get_to(n.mSound);
  j.at("vibrate").get_to(n.mVibrate);
  j.at("lights").get_to(n.mLights);
  j.at("largeIcon").get_to(n.mLargeIcon);
  j.at("soundName").get_to(n.mSoundName);
  j.at("channel").get_to(n.mChannel);
  for (const json& a : j.at("actions")) n.mActions.push_back({a.at("identifier").get<std::string>(), a.at("title").get<std::string>()});
  return s;
}

bool WriteAll(int pFd, const std::string& pText) {
  std::size_t aDone = 0;
  while (aDone < pText.size()) {
    // write may take fewer bytes than asked, so the loop goes on from aDone; an error or a zero
    // return gives up, and Save then removes the partial file.
    const ssize_t n = ::write(pFd, pText.data() + aDone, pText.size() - aDone);
    if (n <= 0) return false;
    aDone += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int64_t NotificationScheduler::Scheduled::NextAtMs(int64_t pNowMs) const {
  const int64_t aRepeat = mNotification.mRepeatMs;
  // Leaving here for a repeat of zero also keeps the division below from dividing by zero.
  if (pNowMs <= mFirstAtMs || aRepeat <= 0) return mFirstAtMs;
  // Rounds the elapsed time up to whole periods, so a showing due exactly now counts. With a first
  // showing at 1000 and a repeat of 500, now = 1200 gives (200 + 499) / 500 = 1, so 1500; now =
  // 1500 gives 1 again, and 1501 gives 2, so 2000.
  const int64_t aPeriods = (pNowMs - mFirstAtMs + aRepeat - 1) / aRepeat;
  return mFirstAtMs + aPeriods * aRepeat;
}

int64_t NotificationScheduler::SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

NotificationScheduler& NotificationScheduler::Instance() {
  static NotificationScheduler aInstance;
  return aInstance;
}

NotificationScheduler::NotificationScheduler(std::filesystem::path pFile, Clock pClock)
    : mFile(std::move(pFile)), mClock(pClock ? std::move(pClock) : Clock(&SystemNowMs)) {}

std::filesystem::path NotificationScheduler::FilePath() const {
  return mFile.empty() ? DataFolder::File("notifications.json") : mFile;
}

std::vector<NotificationScheduler::Scheduled> NotificationScheduler::Load(std::ostream& pLog) const {
  const std::filesystem::path aPath = FilePath();
  // Opened without blocking, so a FIFO in the file's place cannot stall the game; only a regular
  // file is read. An absent file is simply an empty list.
  const int aFd = ::open(aPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (aFd < 0) {
    if (errno != ENOENT) pLog << "vexhurl: notifications: " << aPath.string() << " cannot be read (" << std::strerror(errno) << "); treated as empty\n";
    return {};
  }
  struct stat aInfo {};
  std::string aText;
  // The type is checked on the open descriptor, so the file tested is the very one read, even if
  // the path changes meanwhile.
  bool aRead = ::fstat(aFd, &aInfo) == 0 && S_ISREG(aInfo.st_mode);
  const char* aWhy = aRead ? "a read failed" : "not a regular file";
  for (char aBuffer[4096]; aRead;) {
    const ssize_t n = ::read(aFd, aBuffer, sizeof aBuffer);
    if (n == 0) break;
    if (n < 0) aRead = false;
    else aText.append(aBuffer, static_cast<std::size_t>(n));
  }
  ::close(aFd);
  if (!aRead) {
    pLog << "vexhurl: notifications: " << aPath.string() << " is malformed (" << aWhy << "); treated as empty\n";
    return {};
  }
  std::vector<Scheduled> aAll;
  try {
    const json aRoot = json::parse(aText);
    // One bad entry throws out of the loop and the entries already read are dropped with it, so a
    // caller gets the whole list or none.
    for (const json& e : aRoot.at("notifications")) aAll.push_back(FromJson(e));
  } catch (const json::exception& e) {
    pLog << "vexhurl: notifications: " << aPath.string() << " is malformed (" << e.what() << "); treated as empty\n";
    return {};
  }
  return aAll;
}

bool NotificationScheduler::Save(const std::vector<Scheduled>& pAll) const {
  json aList = json::array();
  for (const Scheduled& s : pAll) aList.push_back(ToJson(s));
  const std::string aText = json{{"notifications", aList}}.dump(2) + "\n";

  // Written beside the file and renamed over it: a reader sees the old list or the new, whole.
  const std::filesystem::path aPath = FilePath();
  // The temporary file sits in the same folder because rename replaces a file in one step only
  // within a file system. mkstemp fills in the X's to make the name unique.
  std::string aTemp = aPath.string() + ".XXXXXX";
  const int aFd = ::mkstemp(aTemp.data());
  bool aOk = aFd >= 0;
  if (aOk) {
    // mkstemp creates the file for its owner alone, so the mode is widened to 0644. Syncing before
    // the rename keeps a crash from leaving the final name on unwritten contents.
    aOk = ::fchmod(aFd, 0644) == 0 && WriteAll(aFd, aText) && ::fsync(aFd) == 0;
    // close stands first so that it runs even after a failure; its own error also stops the
    // rename.
    aOk = ::close(aFd) == 0 && aOk;
    aOk = aOk && ::rename(aTemp.c_str(), aPath.c_str()) == 0;
    if (!aOk) ::unlink(aTemp.c_str());
  }
  if (!aOk) std::cerr << "vexhurl: notifications: cannot write " << aPath.string() << "\n";
  return aOk;
}

bool NotificationScheduler::ScheduleRepeating(const Notification& pNotification) {
  std::vector<Scheduled> aAll = Load(std::cerr);
  std::erase_if(aAll, [&](const Scheduled& s) { return s.mNotification.mId == pNotification.mId; });
  Scheduled s;
  s.mNotification = pNotification;
  // Kept within what a file may hold: a negative delay shows at once, a negative repeat never.
  s.mNotification.mDelayMs = std::clamp<int64_t>(pNotification.mDelayMs, 0, kLatestMs);
  s.mNotification.mRepeatMs = std::clamp<int64_t>(pNotification.mRepeatMs, 0, kLatestMs);
  s.mScheduledAtMs = std::clamp<int64_t>(mClock(), 0, kLatestMs);
  // Both terms are at most kLatestMs, so the sum cannot overflow; capping it keeps Time from
  // refusing the file at the next load.
  s.mFirstAtMs = std::min(s.mScheduledAtMs + s.mNotification.mDelayMs, kLatestMs);
  aAll.push_back(std::move(s));
  std::sort(aAll.begin(), aAll.end(),
            [](const Scheduled& a, const Scheduled& b) { return a.mNotification.mId < b.mNotification.mId; });
  return Save(aAll);
}

bool NotificationScheduler::Cancel(int pId) {
  std::vector<Scheduled> aAll = Load(std::cerr);
  const std::size_t aBefore = aAll.size();
  std::erase_if(aAll, [&](const Scheduled& s) { return s.mNotification.mId == pId; });
  if (aAll.size() == aBefore) return true;  // nothing to change
  return Save(aAll);
}

bool NotificationScheduler::CancelAll() {
  std::error_code aError;
  // With no file the list is already empty, so none is created. Otherwise an empty list is written
  // without loading the old one, so a malformed file is replaced as well.
  if (!std::filesystem::exists(FilePath(), aError)) return true;
  return Save({});
}

std::vector<NotificationScheduler::Scheduled> NotificationScheduler::List() const { return Load(std::cerr); }

std::vector<NotificationScheduler::Scheduled> NotificationScheduler::List(std::ostream& pLog) const {
  return Load(pLog);
}

}  // namespace vx
