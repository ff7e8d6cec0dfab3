#pragma once
// AnalyticsManager: builds the game's progression events for the analytics service. So far it holds
// only the operations that other components already call; the rest is still to come.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class AnalyticsManager : public Component {
 public:
  static inline Ref<AnalyticsManager> mInstance;

  /// Reports the human player's points and final rank of a match.
  void SetupPlayerPoints(int pPlayerPoints, int pRank);
};

}  // namespace vx
