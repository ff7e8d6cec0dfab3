#include "progression/UserProfile.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/store/SettingsStore.h"

namespace vx {

VX_REGISTER_COMPONENT(UserProfile);

void UserProfile::Awake() {
  SettingsStore& aStore = SettingsStore::Instance();
  if (aStore.GetInt(kSelectedCharacterKey, kNeverWritten) == kNeverWritten) aStore.SetInt(kSelectedCharacterKey, 0);
  const int32_t aStored = aStore.GetInt(kTotalCoinsKey, kNeverWritten);
  if (aStored == kNeverWritten) {
    // Announced like any change, so the starting coins are stored only once someone listens.
    AddCoins(kStartingCoins);
    return;
  }
  sCoinBalance = aStored;
}

void UserProfile::AddCoins(int coinValue) {
  sCoinBalance += coinValue;
  RaiseCoinsUpdated();
}

void UserProfile::DeductCoins(int coinValue) {
  sCoinBalance -= coinValue;
  RaiseCoinsUpdated();
}

void UserProfile::ResetCoins() {
  sCoinBalance = 0;
  RaiseCoinsUpdated();
}

void UserProfile::RaiseCoinsUpdated() {
  if (OnCoinsUpdated.HandlerCount() == 0) return;
  const int aBalance = sCoinBalance;
  OnCoinsUpdated.Raise(aBalance);
  SettingsStore::Instance().SetInt(kTotalCoinsKey, aBalance);
}

}  // namespace vx
