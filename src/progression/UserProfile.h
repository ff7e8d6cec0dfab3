#pragma once
// UserProfile: a coin balance kept in memory for the whole program, persisted under "TotalCoins"
// whenever a change is announced, with an event for every change. Reached through Instance().
#include <cstdint>

#include "core/EventOf.h"
#include "core/Singleton.h"

namespace vx {

class UserProfile : public Singleton<UserProfile> {
 public:
  using CoinsUpdated = void(int pCurrentBalance);

  static constexpr const char* kTotalCoinsKey = "TotalCoins";
  static constexpr const char* kSelectedCharacterKey = "SelectedCharecter";
  /// What both keys read as when never written.
  static constexpr int32_t kNeverWritten = -1;
  /// The balance a player starts with when "TotalCoins" was never written.
  static constexpr int kStartingCoins = 50;

  /// Raised with the new balance after every change; class-wide, so handlers must unsubscribe.
  static inline EventOf<CoinsUpdated> OnCoinsUpdated;

  /// The balance: class-wide, 0 at program start.
  static int CoinBalance() { return sCoinBalance; }
  int GetCoinCount() const { return sCoinBalance; }

  /// Change the class-wide balance (whichever instance is used), then announce it. There is no
  /// lower bound.
  void AddCoins(int coinValue);
  void DeductCoins(int coinValue);
  void ResetCoins();

  /// Replaces the single-instance creation step: the first profile of the program reads the stored
  /// balance, or starts from 50.
  void Awake() override;

 private:
  /// Calls every handler with the balance, then stores it; with no handler, neither.
  static void RaiseCoinsUpdated();

  static inline int sCoinBalance = 0;
  /// The first profile created has read the store.
  static inline bool sStarted = false;
};

}  // namespace vx
