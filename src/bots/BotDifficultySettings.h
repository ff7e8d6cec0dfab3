#pragma once
// BotDifficultySettings: how strong the bots of a match are, chosen from the player's last results.
// Red bots play the chosen level, Blue bots the level below; while the human player sits out the
// Red bots weaken and the Blue bots strengthen step by step. Bots also get random powers that fit
// the human player's level.
#include <string>
#include <vector>

#include "core/EventOf.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "core/PlayerStats.h"

namespace vx {

class Text;

class BotDifficultySettings : public Component {
 public:
  /// One row of the level table.
  struct BotLevel {
    std::string mLevelName;
    int mBallCount = 0;
    /// Upper bounds of the team sizes; the roster clamps them to 3..5.
    int mBlueBotCount = 0;
    int mRedBotcount = 0;
    /// Bot walking speed, world units per second.
    float mSpeed = 0;
    /// Percentages, 0..100.
    float mEvasionProbability = 0;
    float mShotAccuracy = 0;
    float mPowerUseProbability = 0;
    int mBallPowerCount = 0;
    int mPlayerPowerCount = 0;
    int mBallPower = 0;
    int mPlayerPower = 0;

    static void DescribeFields(FieldTable<BotLevel>& pTable);
  };

  static inline Ref<BotDifficultySettings> mInstance;

  /// One power a bot may be given: its identifier's value and the player level that unlocks it.
  struct PowerOffer {
    int mPowerId = 0;
    int mUnlockLevel = 0;
  };
  /// Asks for the registered ball and player powers, each in registration order; the power handler
  /// answers while it is active.
  using ListPowers = void(std::vector<PowerOffer>& pBallPowers, std::vector<PowerOffer>& pPlayerPowers);
  static inline EventOf<ListPowers> OnListPowers;
  /// A level every match plays whatever the player's results, when 0 or more (the balance
  /// simulator holds the level of a batch of matches; a game never sets it).
  static inline int sHeldLevel = -1;
  /// The number of uses a bot gets of each power it is given.
  static constexpr int kBotPowerCount = 2;

  /// Seconds between the steps of the adjustment while the human player is out.
  float mDecreaseTimeGap = 3;
  float mEvasionLevelDecreaser = 10;
  float mAccuracyLevelDecreaser = 10;
  /// Shows the chosen level number.
  Ref<Text> mBotLevel;
  /// The level table, easiest first; index = level number.
  std::vector<BotLevel> mBotLevels;
  /// The level of the Red bots and of the Blue bots.
  BotLevel mCurrentLevel;
  BotLevel mPrevLevel;
  /// The chosen level number (Red bots) and that of the Blue bots.
  int mLastLevel = 0;
  int mTeamLevel = 0;
  /// DecideLevel ran in this scene and its analytics event is still to be sent.
  bool mLevelToReport = false;
  RoutineHandle mDecreaseRoutine;

  /// Chooses the level from the player's last three results (before the roster is built).
  void DecideLevel();
  /// Applies the level to every bot (after the roster is built).
  void SettingDifficulty();
  /// Hands the bots random powers that fit the player's level (when the roster starts).
  void SetBotPowers();

  /// The human player's out and in: start and stop the step-by-step adjustment.
  void OnOut(int pPlayerId, int pTeamId);
  void OnIn(int pPlayerId, int pTeamId);
  void DecreaseDifficulties();
  void ResetDifficulties();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldTable<BotDifficultySettings>& pTable);

 private:
  Routine LevelDecreaseRoutine(float pGap);
  /// Calls pVisit(profile, isRed) for every profile that has both bot movement and bot shooting.
  template <class F>
  void ForEachBot(F pVisit);
};

}  // namespace vx
