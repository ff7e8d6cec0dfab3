#pragma once
// LeagueHandler: trophies after each ranked match, the level they decide, and the unlocks a new
// level brings. So far it holds only the operation match flow calls; the rest is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class LeagueHandler : public Component {
 public:
  static inline Ref<LeagueHandler> mInstance;

  /// The trophy change of a finished match for the human player's 1-based rank, the winning side
  /// (0 Blue) and the number of ranked players. Still to come: changes nothing and returns 0.
  int SetTrophies(int pRank, int pWinningSide, int pPlayerCount);

  void Awake() override;

  static void DescribeFields(FieldTable<LeagueHandler>& pTable);
};

}  // namespace vx
