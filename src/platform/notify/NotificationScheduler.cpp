/*
 * Keeps scheduled notifications in a JSON file and holds no list in memory: scheduling or
 * cancelling one reads the whole file, edits the list and writes it back. ToJson and FromJson are
 * the two ends of the format, so their keys must match. Load turns a missing or malformed file
 * into an empty list, and Save swaps in a complete new file. List returns entries in stored order,
 * so the order by id comes from the sort done when scheduling.
 */
#include "platform/notify/NotificationScheduler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/store/DataFolder.h"

namespace vx {
namespace {

using nlohmann::json;

json ToJson(const NotificationScheduler::Scheduled& s) {
  const NotificationScheduler::Notification& n = s.mNotification;
  // Starts as an array so that a notification without actions is written as [] and not as null.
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

// Throws json::exception when a field is missing or of the wrong type.
NotificationScheduler::Scheduled FromJson(const json& j) {
  NotificationScheduler::Scheduled s;
  NotificationScheduler::Notification& n = s.mNotification;
  // at() throws on a missing key, so a key newly required here makes files written without it read
  // as malformed.
  j.at("id").get_to(n.mId);
  j.at("scheduledAtMs").get_to(s.mScheduledAtMs);
  j.at("firstAtMs").get_to(s.mFirstAtMs);
  j.at("delayMs").get_to(n.mDelayMs);
  j.at("repeatMs").get_to(n.mRepeatMs);
  j.at("title").get_to(n.mTitle);
  j.at("message").get_to(n.mMessage);
  const json& aColour = j.at("background");
  // Thrown as a json exception so that Load's handler treats a wrong count like any other
  // malformed field.
  if (!aColour.is_array() || aColour.size() != 4) throw json::type_error::create(302, "background needs 4 values", &j);
  aColour.at(0).get_to(n.mBackground.mR);
  aColour.at(1).get_to(n.mBackground.mG);
  aColour.at(2).get_to(n.mBackground.mB);
  aColour.at(3).get_to(n.mBackground.mA);
  j.at("sound").get_to(n.mSound);
  j.at("vibrate").get_to(n.mVibrate);
  j.at("lights").get_to(n.mLights);
  j.at("largeIcon").get_to(n.mLargeIcon);
  j.at("soundName").get_to(n.mSoundName);
  j.at("channel").get_to(n.mChannel);
  for (const json& a : j.at("actions")) n.mActions.push_back({a.at("identifier").get<std::string>(), a.at("title").get<std::string>()});
  return s;
}

// write() may take fewer bytes than asked, so the loop goes on from where the last call stopped; a
// result of zero or less ends it as a failure.
bool WriteAll(int pFd, const std::string& pText) {
  std::size_t aDone = 0;
  while (aDone < pText.size()) {
    const ssize_t n = ::write(pFd, pText.data() + aDone, pText.size() - aDone);
    if (n <= 0) return false;
    aDone += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int64_t NotificationScheduler::Scheduled::NextAtMs(int64_t pNowMs) const {
  const int64_t aRepeat = mNotification.mRepeatMs;
  if (pNowMs <= mFirstAtMs || aRepeat <= 0) return mFirstAtMs;
  // Rounds up to whole periods. With a first showing at 1000 and a repeat of 500, now = 1600 gives
  // (600 + 499) / 500 = 2, so 2000; now = 1500 gives 1, so 1500 itself.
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
  std::ifstream aIn(aPath, std::ios::binary);
  if (!aIn) return {};
  const std::string aText{std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>()};
  std::vector<Scheduled> aAll;
  try {
    const json aRoot = json::parse(aText);
    for (const json& e : aRoot.at("notifications")) aAll.push_back(FromJson(e));
  } catch (const json::exception& e) {
    pLog << "notifications: " << aPath.string() << " is malformed (" << e.what() << "); treated as empty\n";
    // One bad entry discards the whole list, including the entries already read.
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
  // The temporary file sits in the same folder because rename() replaces a file in one step only
  // within a file system. mkstemp fills in the X's in place, so aTemp then holds the real name.
  std::string aTemp = aPath.string() + ".XXXXXX";
  const int aFd = ::mkstemp(aTemp.data());
  bool aOk = aFd >= 0;
  if (aOk) {
    // mkstemp creates the file readable by its owner only, hence the chmod. The fsync comes before
    // the rename so that the final name does not get to point at data not yet on disk.
    aOk = ::fchmod(aFd, 0644) == 0 && WriteAll(aFd, aText) && ::fsync(aFd) == 0;
    // close() stands first so that it runs even when an earlier step failed.
    aOk = ::close(aFd) == 0 && aOk;
    aOk = aOk && ::rename(aTemp.c_str(), aPath.c_str()) == 0;
    if (!aOk) ::unlink(aTemp.c_str());
  }
  if (!aOk) std::cerr << "notifications: cannot write " << aPath.string() << "\n";
  return aOk;
}

bool NotificationScheduler::ScheduleRepeating(const Notification& pNotification) {
  std::vector<Scheduled> aAll = Load(std::cerr);
  // Removing the old entry first keeps one entry per id.
  std::erase_if(aAll, [&](const Scheduled& s) { return s.mNotification.mId == pNotification.mId; });
  Scheduled s;
  s.mNotification = pNotification;
  s.mScheduledAtMs = mClock();
  // A negative delay counts as zero: at clock 10000, a delay of 3000 gives 13000 and a delay of -5
  // gives 10000.
  s.mFirstAtMs = s.mScheduledAtMs + std::max<int64_t>(0, pNotification.mDelayMs);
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

// Writes an empty list without loading the old one, so a malformed file is replaced too. Where no
// file exists, none is created.
bool NotificationScheduler::CancelAll() {
  std::error_code aError;
  if (!std::filesystem::exists(FilePath(), aError)) return true;
  return Save({});
}

std::vector<NotificationScheduler::Scheduled> NotificationScheduler::List() const { return Load(std::cerr); }

std::vector<NotificationScheduler::Scheduled> NotificationScheduler::List(std::ostream& pLog) const {
  return Load(pLog);
}

}  // namespace vx
