#pragma once
// PowerSpawnManager: the power cards handed out after a won match. So far it holds only the
// operation match flow calls; the cards themselves are still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PowerSpawnManager : public Component {
 public:
  static inline Ref<PowerSpawnManager> mInstance;

  /// Draws, credits and shows the cards of a won match. Still to come: does nothing yet.
  void SpawnDisplay();

  void Awake() override;

  static void DescribeFields(FieldTable<PowerSpawnManager>& pTable);
};

}  // namespace vx
