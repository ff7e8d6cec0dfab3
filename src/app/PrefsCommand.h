#pragma once
// `vexhurl prefs list | get KEY | set KEY int|float|string VALUE | wipe`: reads and edits the
// settings store of the current data folder.
#include <ostream>
#include <string>
#include <vector>

namespace vx::app {

/// pArgs are the words after "prefs". Returns 0 on success, 1 when the store could not do it
/// (absent key for get, failed write), 2 for a bad action, type or value (nothing is written).
/// `list` and `get` print one `KEY TYPE VALUE` line per key (`list` opens with a few "# " lines on
/// the career once a level is stored); floats print so that they read back
/// exactly (inf, -inf and -0 included).
int RunPrefsCommand(const std::vector<std::string>& pArgs, std::ostream& pOut, std::ostream& pErr);

}  // namespace vx::app
