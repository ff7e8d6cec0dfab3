#pragma once
// PlayerPrefHandler: every persisted key (text, type, absent value), setters that write nothing in
// the practice match, and the human player's statistics with the last three ranked matches.
#include <any>
#include <cstdint>
#include <span>
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/store/SettingsStore.h"

namespace vx {

class PlayerPrefHandler : public Component {
 public:
  enum class PlayerPrefId { KillCount = 0, AverageRank = 1, TeamWinCount = 2, DeathCount = 3, KillDeathRatio = 4, TotalRank = 5 };

  /// One persisted key: its text (the prefix of a composed key: prefix + serial id, slot or power
  /// name, with no separator), and what it reads as when absent, whose type is the key's type.
  struct PersistedKey {
    const char* mKey;
    SettingsStore::Value mAbsent;
    bool mPrefix;
  };

  /// The first handler created; a later scene's handler takes over once it is gone.
  static inline Ref<PlayerPrefHandler> mInstance;

  // The key texts.
  static constexpr const char* mTotalRank = "TotalRank";
  static constexpr const char* mControlID = "PlayerControl";
  static constexpr const char* mCameraMode = "CameraMode";
  static constexpr const char* mLeagueUnlock = "LeagueUnlock";
  static constexpr const char* mPowerUseTutorial = "PowerUseTutorial";
  static constexpr const char* mArenaSelected = "ArenaSelected";
  static constexpr const char* mPlayerAccessory = "PlayerAccessory";
  static constexpr const char* mBallPowerSelected = "BallPowerSelected";
  static constexpr const char* mPlayerPowerSelected = "PlayerPowerSelected";
  static constexpr const char* mAccessoryBoughtState = "AccessoryBoughtState";  // + serial id
  static constexpr const char* mPlayerCoinPrefs = "PlayerCoins";
  static constexpr const char* mTrophies = "Trophies";
  static constexpr const char* mPlayerLevel = "PlayerLevel";
  static constexpr const char* mLevelsUnlocked = "LevelsUnlocked";
  static constexpr const char* mPlayerKills = "PlayerKills";
  static constexpr const char* mPlayerDeaths = "PlayerDeaths";
  static constexpr const char* mMatchWins = "MatchWins";
  static constexpr const char* mMatchesPlayed = "MatchesPlayed";
  static constexpr const char* mMatchesLost = "MatchLosses";
  static constexpr const char* mAverageRankId = "AverageRank";
  static constexpr const char* mWinLossRatioId = "WinLossRatio";
  static constexpr const char* mKillDeathRatioId = "KillDeathRatio";
  static constexpr const char* mArenaUnlockPrefix = "ArenaUnlock";            // + serial id
  static constexpr const char* mArenaBoughtPrefix = "ArenaBought";            // + serial id
  static constexpr const char* mBotCountPrefix = "BotCount";                  // + slot 0..2
  static constexpr const char* mPlayerWinPrefix = "PlayerWin";                // + slot 0..2
  static constexpr const char* mLastRankPrefix = "LastRank";                  // + slot 0..2
  static constexpr const char* mPowerUnlockPrefix = "PowerUnlocked";          // + power name
  static constexpr const char* mPlayerPowerCountPrefix = "PlayerPowerCount";  // + player power name
  static constexpr const char* mBallPowerCountPrefix = "BallPowerCount";      // + ball power name

  /// The history keeps this many ranked matches; slot 2 is the newest.
  static constexpr int kHistorySlots = 3;
  /// What the history reads as where a slot was never written, and the cap of a stored rank.
  static constexpr int32_t kAbsentRank = 10;
  static constexpr int32_t kAbsentBotCount = 10;
  static constexpr int32_t kAbsentPlayerWin = 1;

  /// True when the game mode was PracticeMode as this handler started: its writes are skipped.
  bool mIfPracticeMode = false;
  /// The last values computed by the statistics operations (kept even when the writes are skipped).
  float mAverageRank = 0;
  float mKDRatio = 0;
  float mWLRatio = 0;

  /// Every key the game persists, with its type and absent value (the history as read here).
  static std::span<const PersistedKey> PersistedKeys();

  /// Reads without a default: 0, 0.0 or "" when absent.
  static int32_t GetPrefInt(const std::string& pPrefId);
  static float GetPrefFloat(const std::string& pPrefId);
  static std::string GetPrefString(const std::string& pPrefId);
  /// Write unless mIfPracticeMode is set.
  void SetPrefInt(const std::string& pPrefId, int32_t pValue);
  void SetPrefFloat(const std::string& pPrefId, float pValue);
  void SetPrefString(const std::string& pPrefId, const std::string& pValue);

  /// A hit that involves the human player: pKilled when the player was hit, else the player hit
  /// an opponent.
  void SetUpKillDeathRatio(bool pKilled);
  /// Once at game over: pWon is 1 when the player's team (Blue) won, else 0.
  void SetUpWinLossRatio(int pWon);
  /// At game over: the player's 1-based rank and the winning team (1 Red); shifts the history.
  void SetupAverageRank(int pPresentRank, int pWinningTeam);
  /// Forwards to the analytics of a match.
  void SetUpAnalytics(int pPlayerPoints, int pRank);
  /// Writes one statistic directly (no practice guard). pValue must hold exactly the key's type
  /// (int or float); otherwise nothing is written and one message goes to the error log (stderr).
  void SetPrefs(PlayerPrefId pId, const std::any& pValue);

  void Awake() override;
  void Start() override;

 private:
  void ShiftHistorySlot(int pFromSlot);
};

}  // namespace vx

VX_ENUM_NAMES(vx::PlayerPrefHandler::PlayerPrefId, {"KillCount", vx::PlayerPrefHandler::PlayerPrefId::KillCount},
              {"AverageRank", vx::PlayerPrefHandler::PlayerPrefId::AverageRank},
              {"TeamWinCount", vx::PlayerPrefHandler::PlayerPrefId::TeamWinCount},
              {"DeathCount", vx::PlayerPrefHandler::PlayerPrefId::DeathCount},
              {"KillDeathRatio", vx::PlayerPrefHandler::PlayerPrefId::KillDeathRatio},
              {"TotalRank", vx::PlayerPrefHandler::PlayerPrefId::TotalRank});
