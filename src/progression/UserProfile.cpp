#include "progression/UserProfile.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/store/SettingsStore.h"

namespace vx {

VX_REGISTER_COMPONENT(UserProfile);

// The balance is class-wide, so it is taken from the store once per program: a profile in a scene
// that is loaded again (the menu after every match) must not start the balance over, nor add the
// starting coins a second time.
void UserProfile::Awake() {
  if (sStarted) return;
  sStarted = true;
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
