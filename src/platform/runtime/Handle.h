#pragma once
// Generation-checked handles: the engine-wide table that lets Ref<T> detect a destroyed target.
#include <cstdint>
#include <vector>

namespace vx {

/// Slot index plus generation. Index 0 is never used, so a default id reads as empty.
struct HandleId {
  uint32_t mIndex = 0;
  uint32_t mGeneration = 0;
  constexpr bool operator==(const HandleId&) const = default;
  explicit constexpr operator bool() const { return mIndex != 0; }
};

/// The table of live scene objects and components. Main thread only.
class HandleTable {
 public:
  static HandleId Acquire(void* pTarget);
  /// After Release every id of the slot resolves to nullptr; the slot is reused with a new generation.
  static void Release(HandleId pId);
  /// Inline: every Ref read comes here.
  static void* Resolve(HandleId pId) {
    if (pId.mIndex == 0 || pId.mIndex >= sCount) return nullptr;
    const Slot& aSlot = sSlots[pId.mIndex];
    return aSlot.mGeneration == pId.mGeneration ? aSlot.mTarget : nullptr;
  }
  static std::size_t LiveCount();

 private:
  struct Slot {
    void* mTarget = nullptr;
    uint32_t mGeneration = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();
  // The slots' storage as of the last growth, for Resolve (constant-initialised: usable before
  // any dynamic initialisation has run).
  inline static const Slot* sSlots = nullptr;
  inline static std::size_t sCount = 0;
};

}  // namespace vx
