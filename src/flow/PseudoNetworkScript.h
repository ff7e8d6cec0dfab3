#pragma once
// PseudoNetworkScript: the imitation of online matchmaking before a match (teams filling up with
// named players, then a countdown). So far it holds only the operations the roster and ball
// management call; the behaviour is still to come.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PseudoNetworkScript : public Component {
 public:
  /// Hides the balls until the imitation ends.
  void DisableBalls();
  /// Starts the imitation: hides bots, balls and controls, then reveals the players one by one.
  void ImitateFindingPlayers();
};

}  // namespace vx
