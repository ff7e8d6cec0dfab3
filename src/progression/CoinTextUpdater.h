#pragma once
// CoinTextUpdater: a label that shows UserProfile's coin balance and follows its changes.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Text;

class CoinTextUpdater : public Component {
 public:
  /// Seconds after becoming active before the label first shows the balance (the profile has
  /// settled its starting balance by then).
  static constexpr float kFirstShowDelay = 0.1f;

  /// The label written to; set in the scene.
  Ref<Text> txtCoins;

  /// Shows the current balance.
  void UpdateCoin();
  void OnCoinsUpdatedEvent(int currentBalance);

  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldTable<CoinTextUpdater>& pTable);
};

}  // namespace vx
