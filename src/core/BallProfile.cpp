/*
 * Reaches the balls through an owner and a function that hands out its list, fetched anew for
 * every lookup.
 */
#include "core/BallProfile.h"

#include "platform/runtime/Component.h"

namespace vx {

void BallTable::Attach(Component& pOwner, ListOf pList) {
  if (sOwner) return;
  sOwner = &pOwner;
  sList = pList;
}

std::span<BallProfile> BallTable::All() {
  Component* aOwner = sOwner.Get();
  if (!aOwner || !sList) return {};
  return sList(*aOwner);
}

BallProfile* BallTable::Find(int pBallId) {
  const std::span<BallProfile> aBalls = All();
  // With 6 balls, ids 0 to 5 are found; -1 and 6 give null.
  if (pBallId < 0 || static_cast<std::size_t>(pBallId) >= aBalls.size()) return nullptr;
  return &aBalls[static_cast<std::size_t>(pBallId)];
}

}  // namespace vx
