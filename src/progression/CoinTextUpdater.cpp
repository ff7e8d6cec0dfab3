/*
 * Keeps a coin label in step with the profile's balance: while enabled it listens for balance
 * events, and both those events and one delayed first read end in the same handler, which writes
 * the number.
 */
#include "progression/CoinTextUpdater.h"

#include <string>

#include "platform/io/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "progression/UserProfile.h"

namespace vx {

VX_REGISTER_COMPONENT(CoinTextUpdater);

void CoinTextUpdater::DescribeFields(FieldTable<CoinTextUpdater>& pTable) {
  pTable.Field("txtCoins", &CoinTextUpdater::txtCoins);
}

void CoinTextUpdater::OnEnable() {
  UserProfile::OnCoinsUpdated.Subscribe(this, &CoinTextUpdater::OnCoinsUpdatedEvent);
  Invoke(&CoinTextUpdater::UpdateCoin, kFirstShowDelay);
}

// Mirrors the subscription in OnEnable, so a disabled label is not written by balance events.
void CoinTextUpdater::OnDisable() { UserProfile::OnCoinsUpdated.Unsubscribe(this, &CoinTextUpdater::OnCoinsUpdatedEvent); }

void CoinTextUpdater::UpdateCoin() { OnCoinsUpdatedEvent(UserProfile::CoinBalance()); }

void CoinTextUpdater::OnCoinsUpdatedEvent(int currentBalance) {
  if (Text* aLabel = txtCoins.Get()) aLabel->SetText(std::to_string(currentBalance));
}

}  // namespace vx
