#pragma once
// EventLog: one JSON object per line for every game event of a match (--log-events FILE), so a
// developer or tester can read what happened. Each line carries the event name, the frame number
// and the game time; writing does nothing while no log is open.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vx {

class EventLog {
 public:
  /// Opens (truncating) the log file; returns false when it cannot be written.
  static bool Open(const std::string& pPath);
  static void Close();
  static bool IsOpen();
  /// Writes {"event": pEvent, "frame": ..., "time": ..., ...pFields} and flushes the line.
  static void Write(std::string_view pEvent, const nlohmann::json& pFields = nlohmann::json::object());
};

}  // namespace vx
