/*
 * Hands out slot ids that stop resolving once their target is released. Freed slots are recycled
 * through a free list, and a generation count tells old ids from new ones.
 */
#include "platform/runtime/Handle.h"

#include <cassert>

namespace vx {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  static std::vector<Slot> aSlots(1);  // slot 0 stays empty
  return aSlots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
  static std::vector<uint32_t> aFree;
  return aFree;
}

HandleId HandleTable::Acquire(void* pTarget) {
  auto& aSlots = Slots();
  auto& aFree = FreeList();
  uint32_t aIndex;
  if (!aFree.empty()) {
    aIndex = aFree.back();
    aFree.pop_back();
  } else {
    aIndex = static_cast<uint32_t>(aSlots.size());
    aSlots.emplace_back();
    // Growth may move the storage, so the copies Resolve reads must be refreshed here.
    sSlots = aSlots.data();
    sCount = aSlots.size();
  }
  assert(pTarget && !aSlots[aIndex].mTarget && "a free slot holds no target");
  aSlots[aIndex].mTarget = pTarget;
  return {aIndex, aSlots[aIndex].mGeneration};
}

void HandleTable::Release(HandleId pId) {
  auto& aSlots = Slots();
  if (pId.mIndex == 0 || pId.mIndex >= aSlots.size()) return;
  Slot& aSlot = aSlots[pId.mIndex];
  assert(aSlot.mGeneration == pId.mGeneration && "an id is released once, by its owner");
  if (aSlot.mGeneration != pId.mGeneration) return;
  aSlot.mTarget = nullptr;
  // Id {1, 1} goes stale as slot 1 moves to generation 2; a repeated release then stops above,
  // before listing the slot twice.
  ++aSlot.mGeneration;
  FreeList().push_back(pId.mIndex);
}

std::size_t HandleTable::LiveCount() { return Slots().size() - 1 - FreeList().size(); }

}  // namespace vx
