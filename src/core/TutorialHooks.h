#pragma once
// What the tutorials (services) ask of the rooms above them: the main menu's labels and the
// starting grant (flow), and the store screen's scrolling (progression). Offered through Hook<I>
// or found on the scene object the tutorial is given.

namespace vx {

/// The main menu of the practice scene (flow).
class TutorialMenu {
 public:
  virtual ~TutorialMenu() = default;
  /// Adds pMultiplier to the persisted trophies and coins, sets the level to 1, refreshes the labels.
  virtual void AddTrophyCoins(int pMultiplier) = 0;
  /// Fills the menu's statistics, coins, trophies and level from the persisted records.
  virtual void PracticeGameUISet() = 0;
};

/// The store screen (progression).
class TutorialStore {
 public:
  virtual ~TutorialStore() = default;
  /// Scrolls the store's list to the section of pPanel (the store panel numbers: 2 the powers).
  virtual void NavigateToPanel(int pPanel) = 0;
};

}  // namespace vx
