#pragma once
// `vexhurl notifications`: lists the reminder notifications the game has scheduled.
#include <ostream>

namespace vx::app {

/// One line per notification, by id: id, next showing (local time), repeat interval, title and
/// message. Returns 0 (an unreadable list reads as empty, with a line on pErr).
int RunNotificationsCommand(std::ostream& pOut, std::ostream& pErr);

}  // namespace vx::app
