#pragma once
// LeagueHandler: trophies after each ranked match, the level (1 to 6) they decide, the powers a
// newly reached level unlocks, and the main menu's trophies-left and next-level labels. Trophies,
// level and unlock marks live in the settings store.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Text;

class LeagueHandler : public Component {
 public:
  /// Trophy bounds: below mLevel1Ceiling level 1, below mLevel2Ceiling level 2, ... from
  /// mLevel5Ceiling up level 6. The last two serve only the trophies-left label and ReturnCeiling.
  static constexpr int mLevel1Ceiling = 210;
  static constexpr int mLevel2Ceiling = 250;
  static constexpr int mLevel3Ceiling = 310;
  static constexpr int mLevel4Ceiling = 400;
  static constexpr int mLevel5Ceiling = 550;
  static constexpr int mLevel6Ceiling = 800;
  static constexpr int mLevel7Ceiling = 1200;
  /// Seconds between a level-up and its announcement.
  static constexpr float kLevelUpDelay = 2.0f;

  static inline Ref<LeagueHandler> mInstance;

  // Set in the scene (the main menu's labels; empty in the play scene).
  Ref<Text> mTrophiesLeft;
  Ref<Text> mNextLevel;
  int mMaxLevel = 6;
  int mMinLevel = 1;

  RoutineHandle mLevelUpRoutine;

  /// The trophy change of a finished match for the human player's 1-based rank, the winning side
  /// (0 Blue) and the number of ranked players; stores the new count and settles the level.
  int SetTrophies(int pRank, int pWinningSide, int pPlayerCount);
  /// The level of pTrophies, stored; a first rise past levels with powers unlocks them all and is
  /// announced; then the arena of the level is granted.
  void SetLevel(int pTrophies);
  /// Marks the powers whose unlock level is pLevel as unlocked (ball powers first).
  void UnlockPowers(int pLevel);
  /// mLevel1Ceiling..mLevel7Ceiling for levels 1..7, else 0.
  static int ReturnCeiling(int pLevel);
  /// Waits, then announces the level-up (league and one-against-one matches only).
  Routine LevelUpDisplay();

  /// The clamped trophy change for pPoints (the human player's points, may be negative).
  static int TrophyChange(int pPoints, int pRank, int pWinningSide, int pPlayerCount);
  /// The level of a trophy count, before the scene's bounds.
  static int LevelOf(int pTrophies);
  /// pLevel brought into mMinLevel..mMaxLevel.
  int Bounded(int pLevel) const;

  void Awake() override;

  static void DescribeFields(FieldTable<LeagueHandler>& pTable);

 private:
  /// True when a power of either registry unlocks at pLevel.
  static bool HasPowerAt(int pLevel);
  void ShowMenuLabels();
};

}  // namespace vx
