/*
 * Keeps one log file for the whole program and appends a flushed JSON line to it per event.
 */
#include "services/EventLog.h"

#include <cstdio>
#include <memory>

#include "platform/runtime/Time.h"

namespace vx {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
std::unique_ptr<std::FILE, FileCloser>& File() {
  static std::unique_ptr<std::FILE, FileCloser> aFile;
  return aFile;
}
}  // namespace

bool EventLog::Open(const std::string& pPath) {
  // The old file is closed even when the new one fails to open, which leaves no log open.
  File().reset(std::fopen(pPath.c_str(), "w"));
  return IsOpen();
}

void EventLog::Close() { File().reset(); }

bool EventLog::IsOpen() { return File() != nullptr; }

void EventLog::Write(std::string_view pEvent, const nlohmann::json& pFields) {
  std::FILE* aFile = File().get();
  if (!aFile) return;
  nlohmann::json aLine = {{"event", pEvent}, {"frame", Time::FrameCount()}, {"time", Time::GameTime()}};
  // Copied in after the standard fields, so a caller's field named "frame" replaces the frame
  // number.
  if (pFields.is_object())
    for (auto it = pFields.begin(); it != pFields.end(); ++it) aLine[it.key()] = it.value();
  const std::string aText = aLine.dump() + "\n";
  std::fwrite(aText.data(), 1, aText.size(), aFile);
  std::fflush(aFile);  // a crash mid-match keeps every line written before it
}

}  // namespace vx
