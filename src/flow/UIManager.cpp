/*
 * Carries a match from its last point to the leaderboard, and fills the main menu with the
 * player's stored records. RoundOver and GameOver lead into one ending: bodies and balls are
 * hidden, the result and coins are recorded, and the ShowLeaderBoards routine then ranks the
 * players through CalculateRank and reveals the board row by row. Coins and trophies won in a
 * match are also kept in the sUnshown totals, which outlive the scene change; when the menu next
 * fills, PracticeGameUISet plays them into its counters through RewardsToCounter. The game mode,
 * which is set before a scene load, decides whether Start opens a match or the menu. Routines look
 * their objects up again after each wait, because a scene may go away meanwhile.
 */
#include "flow/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ball/BallManagement.h"
#include "bots/BotDifficultySettings.h"
#include "bots/BotPowerUse.h"
#include "core/Hook.h"
#include "core/PlayerCoordinator.h"
#include "flow/PseudoNetworkScript.h"
#include "flow/TimerScript.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiActions.h"
#include "powers/AnimationManager.h"
#include "powers/AudioManager.h"
#include "powers/FXManager.h"
#include "powers/PowerSpawnManager.h"
#include "progression/LeagueHandler.h"
#include "platform/store/SettingsStore.h"
#include "progression/PlayerPrefHandler.h"
#include "services/AnalyticsManager.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(UIManager);
VX_REGISTER_UI_ACTION(UIManager, StartLeagueGame);
VX_REGISTER_UI_ACTION(UIManager, StartDeathMatchGame);
VX_REGISTER_UI_ACTION(UIManager, StartOneVOneGame);
VX_REGISTER_UI_ACTION(UIManager, GoToMainMenu);
VX_REGISTER_UI_ACTION(UIManager, ReloadScene);
VX_REGISTER_UI_ACTION(UIManager, OpenStore);
VX_REGISTER_UI_ACTION(UIManager, CloseStore);
VX_REGISTER_UI_ACTION(UIManager, GameType);

namespace {

using GameMode = GameModeHandler::GameMode;
using SoundId = AudioManager::SoundId;

constexpr int kBlue = PlayerStats::kBlueTeam;
constexpr int kRed = PlayerStats::kRedTeam;
constexpr float kSignSeconds = 1.0f;
// Longer than kSignSeconds, so the end sign finishes its turn and stands still for about two
// seconds before the board replaces it.
constexpr float kBoardWait = 3.0f;
// Used both as a row's growing time and as the wait before the next row, so the rows appear
// strictly one after another.
constexpr float kRowSeconds = 0.3f;
constexpr float kPulseSeconds = 0.5f;

// An empty link is skipped, so a scene that leaves out a label loses only that text.
void SetLabel(const Ref<Text>& pLabel, const std::string& pText) {
  if (Text* t = pLabel.Get()) t->SetText(pText);
}

// Null both when the row has no such child and when the child carries no Text; callers test the
// result once for both cases.
Text* ChildText(SceneObject& pRow, const char* pName) {
  SceneObject* aChild = pRow.FindChild(pName);
  return aChild ? aChild->GetComponent<Text>() : nullptr;
}

/// Two decimals, as the statistics panel shows ratios; an infinite ratio reads as such.
std::string TwoDecimals(float pValue) {
  // Handled before formatting, because fmt would print the word "inf".
  if (std::isinf(pValue)) return pValue > 0 ? "\u221E" : "-\u221E";
  return fmt::format("{:.2f}", pValue);
}

// Looked up afresh on each call, since a profile pointer is not to be kept across frames. Null
// when there is no roster or no player 0.
PlayerStats::PlayerProfile* Human() {
  return PlayerStats::Find(PlayerStats::kHumanPlayerId);
}

void SetAnchoredY(const Ref<RectTransform>& pRect, float pY) {
  if (RectTransform* r = pRect.Get()) r->SetAnchoredPosition({r->AnchoredPosition().x, pY});
}

}  // namespace

void UIManager::PlayerStatInfo::DescribeFields(FieldTable<PlayerStatInfo>& pTable) {
  pTable.Field("mAverageRank", &PlayerStatInfo::mAverageRank)
      .Field("mKDRatio", &PlayerStatInfo::mKDRatio)
      .Field("mWLRatio", &PlayerStatInfo::mWLRatio)
      .Field("mPlayedCount", &PlayerStatInfo::mPlayedCount)
      .Field("mKillCount", &PlayerStatInfo::mKillCount)
      .Field("mWonCount", &PlayerStatInfo::mWonCount);
}

// The strings are the names under which scene data refers to the members. They include spellings
// such as "mPracticSceneBuildIndex", so renaming one here also needs the scenes changed.
void UIManager::DescribeFields(FieldTable<UIManager>& pTable) {
  pTable.Field("mTextGameOverText", &UIManager::mTextGameOverText)
      .Field("mSpawnCardPanel", &UIManager::mSpawnCardPanel)
      .Field("mBlueWonImage", &UIManager::mBlueWonImage)
      .Field("mRedWonImage", &UIManager::mRedWonImage)
      .Field("mFireWorks", &UIManager::mFireWorks)
      .Field("mLeaderboardObject", &UIManager::mLeaderboardObject)
      .Field("mJoystick", &UIManager::mJoystick)
      .Field("mGameOverCaption", &UIManager::mGameOverCaption)
      .Field("mCoinsEarnedText", &UIManager::mCoinsEarnedText)
      .Field("mMainCamera", &UIManager::mMainCamera)
      .Field("mTopViewCamera", &UIManager::mTopViewCamera)
      .Field("mSideViewCameraLeft", &UIManager::mSideViewCameraLeft)
      .Field("mSideViewCameraRight", &UIManager::mSideViewCameraRight)
      .Field("mScoreBoard", &UIManager::mScoreBoard)
      .Field("mHighlightedAreas", &UIManager::mHighlightedAreas)
      .Field("mTopDownUI", &UIManager::mTopDownUI)
      .Field("mTextRedPoints", &UIManager::mTextRedPoints)
      .Field("mTextBluePoints", &UIManager::mTextBluePoints)
      .Field("mTextPlayerPoints", &UIManager::mTextPlayerPoints)
      .Field("mTextPlayerHits", &UIManager::mTextPlayerHits)
      .Field("mPlayerCoins", &UIManager::mPlayerCoins)
      .Field("mPlayerTrophies", &UIManager::mPlayerTrophies)
      .Field("mPlayerLevel", &UIManager::mPlayerLevel)
      .Field("mUITextRedPoints", &UIManager::mUITextRedPoints)
      .Field("mUITextBluePoints", &UIManager::mUITextBluePoints)
      .Field("mGameCheck", &UIManager::mGameCheck)
      .Field("mStoreScreen", &UIManager::mStoreScreen)
      .Field("mPlayLabel", &UIManager::mPlayLabel)
      .Field("mPlayButton", &UIManager::mPlayButton)
      .Field("mPlayerStatInfo", &UIManager::mPlayerStatInfo)
      .Field("mRoundGameCheck", &UIManager::mRoundGameCheck)
      .Field("mPracticSceneBuildIndex", &UIManager::mPracticSceneBuildIndex)
      .Field("mPlayeSceneBuildIndex", &UIManager::mPlayeSceneBuildIndex);
}

// The first live manager stays in charge: mInstance is taken only when empty, and Offer ignores a
// newcomer while an earlier implementation lives. Rooms that cannot include this class reach it
// through the three interfaces offered here.
void UIManager::Awake() {
  if (!mInstance) mInstance = this;
  Hook<ScoreBoard>::Offer(*this);
  Hook<MatchScreens>::Offer(*this);
  Hook<TutorialMenu>::Offer(*this);
}

// The mode chooses the branch, not the scene's build index. GoToMainMenu therefore sets
// PracticeMode before it loads the practice scene.
void UIManager::Start() {
  if (GameModeHandler::mGameMode != GameMode::PracticeMode) {
    if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) aAnalytics->StartGame();
  } else {
    PracticeGameUISet();
  }
  ChangeCameraPerspective();
}

// ---- The end of a match ----

void UIManager::RoundOver(int pSide) {
  // Where out players come back, an emptied team is refilled and the match goes on. In effect only
  // the league mode ends here.
  if (GameModeHandler::GetRespawnCondition()) return;
  // Stored before the call, because GameOver fills an empty reason with "points" or "called". A
  // reason already present is kept.
  if (mEndReason.empty()) mEndReason = "eliminated";
  GameOver(pSide);
}

void UIManager::GameOver(int pSide) {
  // Two flags are needed: mGameOver turns true only near the end of this method, so mEnding stops
  // a second ending requested by something called in between. Without it coins and results could
  // be recorded twice.
  if (mGameOver || mEnding) return;
  mEnding = true;
  // The match's records (wins and losses, coins, the ranked history) land in one transaction when
  // this returns, so a program stopped at any moment leaves all of them or none.
  SettingsStore::Batch aRecords(SettingsStore::Instance());
  const PlayerStats* aRoster = PlayerStats::mInstance.Get();
  // Only the bodies are switched off. The profiles stay as they are, and the reward, analytics and
  // ranking below still read them.
  if (aRoster)
    for (const auto& aProfile : aRoster->mPlayerProfiles) SetActive(aProfile.mPlayer, false);
  if (const BallManagement* aBalls = BallManagement::mInstance.Get())
    for (const auto& aBall : aBalls->mBallProfiles) SetActive(aBall.mMainBallObject, false);

  SetActive(mTextGameOverText, true);
  AudioManager::Play(SoundId::EndMusic);

  // The power-button bar; the matchmaking screen holds the same object.
  if (const PseudoNetworkScript* aNetwork = PseudoNetworkScript::mInstance.Get()) SetActive(aNetwork->mPowerButtons, false);
  if (TimerScript* aTimer = TimerScript::mInstance.Get()) aTimer->DeactivateTimer();
  if (FXManager* aFx = FXManager::mInstance.Get()) aFx->DisablePointer();

  // Any side other than 0 is shown as a Red win. The same test also decides the human player's
  // result: a Blue win is recorded as a win, pays the higher reward and reports status 2 instead
  // of 3.
  const bool aBlueWon = pSide == kBlue;
  if (SceneObject* aSign = mTextGameOverText.Get(); aSign && aSign->ChildCount() > 0)
    if (Image* aPicture = aSign->GetChild(0)->GetComponent<Image>()) aPicture->SetSprite(aBlueWon ? mBlueWonImage : mRedWonImage);
  SetLabel(mGameOverCaption, aBlueWon ? "BLUE TEAM WINS!" : "RED TEAM WINS!");
  if (AnimationManager* aAudience = AnimationManager::mInstance.Get()) {
    // Each call names the team whose supporters react, so the losing side's audience mourns while
    // the winner's cheers.
    aAudience->CheerAudience(aBlueWon ? kBlue : kRed);
    aAudience->MournAudience(aBlueWon ? kRed : kBlue);
  }
  AudioManager::Play(aBlueWon ? SoundId::Applause : SoundId::Boo);
  if (PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get()) aPrefs->SetUpWinLossRatio(aBlueWon ? 1 : 0);
  // Adds to the stored balance on each call, so it belongs behind the guard at the top and must
  // run once per match.
  const int aCoins = HandleRewards(aBlueWon);
  const int aStatus = aBlueWon ? 2 : 3;
  const PlayerProfile* aHuman = Human();
  const int aPoints = aHuman ? aHuman->mPlayerPoints : 0;
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) {
    aAnalytics->FinishAnalytics("GameMode", EnumName(GameModeHandler::mGameMode), aPoints, aStatus);
    // The roster holds the settings as a plain Component, hence the cast. With no roster or no
    // settings the level is reported as 0.
    const auto* aDifficulty = aRoster ? dynamic_cast<const BotDifficultySettings*>(aRoster->mBotDifficultySetting.Get()) : nullptr;
    const int aLevel = aDifficulty ? aDifficulty->mLastLevel : 0;
    aAnalytics->FinishAnalytics(std::string(AnalyticsManager::mBotLevel) + std::to_string(aLevel), "Played", aPoints, aStatus);
  }

  // ShowLeaderBoards takes no arguments and reads the coins and the winner from these members, so
  // they are set before the routine starts.
  mRewardedCoins = aCoins;
  mWinningTeam = pSide;
  mGameOverTime = Time::GameTime();
  // Reached with an empty reason when nobody was eliminated. The points are tested whatever the
  // mode: 5 to 3 gives "points", while 4 to 2 gives "called" because neither team exceeds 4.
  if (mEndReason.empty())
    mEndReason = GameModeHandler::OneVOneWinner(mBluePointsValue, mRedPointsValue) >= 0 ? "points" : "called";
  EventLog::Write("game_over", {{"winner", aBlueWon ? "blue" : "red"},
                                {"reason", mEndReason},
                                {"blue", mBluePointsValue},
                                {"red", mRedPointsValue},
                                {"coins", aCoins}});

  if (SceneObject* aSign = mTextGameOverText.Get()) {
    Tween::Scale(*aSign, Vec3::One(), kSignSeconds);
    Tween::Rotate(*aSign, {360, 360, 360}, kSignSeconds);
  }
  mGameOver = true;
  mEnding = false;
  // Stopping the stored handle first keeps at most one leaderboard routine running.
  StopRoutine(mLeaderboardRoutine);
  mLeaderboardRoutine = StartRoutine(ShowLeaderBoards());
}

int UIManager::HandleRewards(bool pVictory) {
  int aCoins = pVictory ? Random::Range(40, 60) : Random::Range(8, 18);
  // Points drop by one for each hit taken and can be negative; only a positive score adds coins,
  // so a score of -2 leaves the drawn amount unchanged.
  if (const PlayerProfile* aHuman = Human(); aHuman && aHuman->mPlayerPoints > 0) aCoins += kCoinsPerPoint * aHuman->mPlayerPoints;
  const int32_t aBalance = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs) + aCoins;
  if (PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get()) aPrefs->SetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs, aBalance);
  // Returns the reward alone, not the new balance: the board shows it as "+N" and the menu later
  // subtracts it from the balance.
  return aCoins;
}

std::string UIManager::RankStringSetter(int pRank) {
  const char* aSuffix = pRank == 1 ? "st" : pRank == 2 ? "nd" : pRank == 3 ? "rd" : "th";
  return std::to_string(pRank) + aSuffix;
}

// Sorts the roster by points, fills one board row per player and hands back the human player's
// points and rank, both 0 when that player has no row. It also stores the human player's rank in
// the persisted history, so calling it again for the same match would count that rank twice. The
// returned pointers lead into the roster's own list.
void UIManager::CalculateRank(SceneObject* aNameList, int pWinningTeam, int& aPlayerPoints,
                              std::vector<PlayerProfile*>& aPlayerList, int& aPlayerRank) {
  aPlayerPoints = 0;
  aPlayerList.clear();
  if (PlayerStats* aRoster = PlayerStats::mInstance.Get())
    for (PlayerProfile& aProfile : aRoster->mPlayerProfiles) aPlayerList.push_back(&aProfile);
  // A stable sort keeps equal scores in roster order, which in a match is the human player, then
  // Blue, then Red. With human 2, a Blue bot 3 and a Red bot 2, the order is Blue bot, human, Red
  // bot.
  std::stable_sort(aPlayerList.begin(), aPlayerList.end(),
                   [](const PlayerProfile* a, const PlayerProfile* b) { return a->mPlayerPoints > b->mPlayerPoints; });
  aPlayerRank = 0;
  const std::size_t aRows = aNameList ? aNameList->ChildCount() : 0;
  // Stops at the shorter of the two: spare rows stay untouched, and players beyond the last row
  // remain in the list without being shown.
  for (std::size_t i = 0; i < aPlayerList.size() && i < aRows; ++i) {
    PlayerProfile& aProfile = *aPlayerList[i];
    SceneObject& aRow = *aNameList->GetChild(i);
    const int aRank = static_cast<int>(i) + 1;
    const bool aIsHuman = aProfile.mPlayerID == 0;
    if (aIsHuman) {
      if (PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get()) aPrefs->SetupAverageRank(aRank, pWinningTeam);
      aPlayerPoints = aProfile.mPlayerPoints;
      aPlayerRank = aRank;
      // Remembered so that ShowLeaderBoards can scroll to this row once all rows are out.
      mPlayerPanelDisplay = aRow.GetComponent<RectTransform>();
    }
    if (Text* t = ChildText(aRow, "Rank")) t->SetText(RankStringSetter(aRank));
    if (Text* t = ChildText(aRow, "Name")) {
      t->SetText(PseudoNetworkScript::ShownName(aProfile.mName, aProfile.mPlayerID));
      if (aIsHuman) {
        t->SetColor(aProfile.mPlayerColor);
        t->SetBold(true);
        t->SetUnderline(true);
      }
    }
    if (Text* t = ChildText(aRow, "Points")) t->SetText(std::to_string(aProfile.mPlayerPoints));
    if (Text* t = ChildText(aRow, "Kills")) t->SetText(std::to_string(aProfile.mPlayerKillPoints));
    if (Text* t = ChildText(aRow, "Deaths")) t->SetText(std::to_string(aProfile.mPlayerHitPoints));
    if (SceneObject* aFlagObject = aRow.FindChild("Flag"))
      if (Image* aFlag = aFlagObject->GetComponent<Image>()) aFlag->SetColor(aProfile.mTeamColor);
  }
}

// Works in stages: fix and log the ranking, leave the end sign up for kBoardWait, hand out
// trophies and cards, open the board, reveal the rows, then scroll to the human player. Everything
// that needs profile pointers happens before the first wait.
Routine UIManager::ShowLeaderBoards() {
  SetActive(mJoystick, false);
  SceneObject* aBoard = mLeaderboardObject.Get();
  SceneObject* aPanel = aBoard && aBoard->ChildCount() > 0 ? aBoard->GetChild(0) : nullptr;
  // Held as a Ref because it is used after waits. The raw board and panel pointers above are not
  // touched again once the routine has waited.
  Ref<SceneObject> aNameList = aPanel ? aPanel->Find("Scroll View/Viewport/NameDisplay") : nullptr;
  Ref<SceneObject> aMask = aPanel ? aPanel->Find("Scroll View/Viewport") : nullptr;
  int aPoints = 0;
  int aRank = 0;
  std::vector<PlayerProfile*> aRanked;  // valid for this frame only
  CalculateRank(aNameList.Get(), mWinningTeam, aPoints, aRanked, aRank);
  mRanking.clear();
  mPlayerPlace = 0;
  nlohmann::json aRows = nlohmann::json::array();
  for (std::size_t i = 0; i < aRanked.size(); ++i) {
    const PlayerProfile& p = *aRanked[i];
    // The ids are copied out because they outlast the wait, unlike the profile pointers. The later
    // stages use only this list, for the number of participants and the number of rows.
    mRanking.push_back(p.mPlayerID);
    if (p.mPlayerID == 0) mPlayerPlace = static_cast<int>(i) + 1;
    aRows.push_back({{"rank", i + 1}, {"player", p.mPlayerID}, {"team", p.mTeam}, {"name", p.mName},
                     {"points", p.mPlayerPoints}, {"kills", p.mPlayerKillPoints}, {"deaths", p.mPlayerHitPoints}});
  }
  EventLog::Write("ranking", {{"rows", aRows}});
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) aAnalytics->SetupPlayerPoints(aPoints, aRank);
  SetLabel(mCoinsEarnedText, "+" + std::to_string(mRewardedCoins));
  co_await WaitSeconds(kBoardWait);

  int aTrophies = 0;
  if (LeagueHandler* aLeague = LeagueHandler::mInstance.Get())
    aTrophies = aLeague->SetTrophies(aRank, mWinningTeam, static_cast<int>(mRanking.size()));
  mTrophyChange = aTrophies;
  // Added up rather than overwritten, so matches replayed without visiting the menu accumulate:
  // rewards of 50 and 14 coins are later counted up there as 64.
  if (GameModeHandler::mGameMode != GameMode::PracticeMode) {
    sUnshownCoins += mRewardedCoins;
    sUnshownTrophies += aTrophies;
  }
  if (FXManager* aFx = FXManager::mInstance.Get()) aFx->ShowCurrency(mRewardedCoins, aTrophies);
  const bool aBlueWon = mWinningTeam == kBlue;
  // The card panel is for Blue wins only, and the death match never shows it.
  if (aBlueWon && GameModeHandler::mGameMode != GameMode::DeathMatchMode) {
    SetActive(mSpawnCardPanel, true);
    if (PowerSpawnManager* aCards = PowerSpawnManager::mInstance.Get()) aCards->SpawnDisplay();
  }

  SetActive(mTextGameOverText, false);
  // Fetched again after the wait. The board is activated first and its first child, the panel, is
  // what grows.
  if (SceneObject* aLiveBoard = mLeaderboardObject.Get()) {
    aLiveBoard->SetActive(true);
    if (aLiveBoard->ChildCount() > 0) Tween::Scale(*aLiveBoard->GetChild(0), Vec3::One(), 1.0f).SetEase(Ease::OutBounce);
  }
  if (aBlueWon)
    if (SceneObject* aFireworks = mFireWorks.Get()) {
      aFireworks->SetActive(true);
      for (std::size_t i = 0; i < aFireworks->ChildCount(); ++i)
        if (ParticleEffect* aEffect = aFireworks->GetChild(i)->GetComponent<ParticleEffect>()) {
          // Clearing before playing starts each firework from nothing, even if it was already
          // running.
          aEffect->Clear(true);
          aEffect->Play(true);
        }
    }

  for (std::size_t i = 0; i < mRanking.size(); ++i) {
    // Looked up again for each row, since every pass waits; a destroyed list simply ends the
    // reveal. Six players take 6 x 0.3 = 1.8 seconds.
    SceneObject* aList = aNameList.Get();
    if (!aList || i >= aList->ChildCount()) break;
    SceneObject& aRow = *aList->GetChild(i);
    aRow.SetActive(true);
    Tween::Scale(aRow, Vec3::One(), kRowSeconds);
    co_await WaitSeconds(kRowSeconds);
  }

  // Bring the human player's row into view when it lies below the visible part of the list.
  const RectTransform* aRow = mPlayerPanelDisplay.Get();
  const SceneObject* aMaskObject = aMask.Get();
  const RectTransform* aMaskRect = aMaskObject ? aMaskObject->GetComponent<RectTransform>() : nullptr;
  if (aRow && aMaskRect && aNameList) {
    const float aY = aRow->AnchoredPosition().y + aRow->GetTransform().LocalPosition().y;
    const Vec2 aSize = aMaskRect->Size();
    const Vec2 aPivot = aMaskRect->Pivot();
    // The visible area in the mask's own coordinates, measured from its pivot. A 400 by 300 mask
    // with pivot (0.5, 1) spans y from -300 to 0. A row at -350 lies outside, and the list moves
    // to -(-350 + 150) = 200.
    const Rect aLocal{-aPivot.x * aSize.x, -aPivot.y * aSize.y, aSize.x, aSize.y};
    if (!aLocal.Contains({0, aY})) Tween::MoveLocalY(*aNameList.Get(), -(aY + aSize.y * 0.5f), kRowSeconds);
  }
  // Set once all rows are out; a scroll begun just above may still be moving for kRowSeconds.
  mLeaderboardShown = true;
}

void UIManager::AddTrophyCoins(int pMultiplier) {
  SettingsStore& aStore = SettingsStore::Instance();
  const int32_t aTrophies = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mTrophies);
  const int32_t aCoins = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs);
  aStore.SetInt(PlayerPrefHandler::mTrophies, aTrophies + pMultiplier);
  aStore.SetInt(PlayerPrefHandler::mPlayerCoinPrefs, aCoins + pMultiplier);
  aStore.SetInt(PlayerPrefHandler::mPlayerLevel, 1);
  // Reads the values back from the store, so it has to follow the three writes.
  PracticeGameUISet();
}

// ---- Screens and scene changes ----

void UIManager::StartMode(GameMode pMode) {
  // Set before the load is requested, because components of the new scene read the mode as they
  // start.
  GameModeHandler::SetGameMode(pMode);
  if (AnalyticsManager* aAnalytics = AnalyticsManager::mInstance.Get()) aAnalytics->StartAnalytics("GameMode");
  SceneManager::Instance().LoadSceneAsync(mPlayeSceneBuildIndex);
}

void UIManager::StartLeagueGame() { StartMode(GameMode::LeagueMode); }
void UIManager::StartDeathMatchGame() { StartMode(GameMode::DeathMatchMode); }
void UIManager::StartOneVOneGame() { StartMode(GameMode::OneVOneMode); }

void UIManager::GoToMainMenu() {
  GameModeHandler::SetGameMode(GameMode::PracticeMode);
  SceneManager::Instance().LoadSceneAsync(mPracticSceneBuildIndex);
}

// Leaves the mode alone, so a reloaded match is played again in the same mode.
void UIManager::ReloadScene() { SceneManager::Instance().LoadSceneAsync(GetScene().BuildIndex()); }

// Changes the counter only; the labels follow when UpdatePlayerPoints is called. Any team other
// than Red counts as Blue.
void UIManager::AddTeamPoint(int pTeam) { (pTeam == PlayerStats::kRedTeam ? mRedPointsValue : mBluePointsValue) += 1; }

void UIManager::ShowHumanPoints(int pPoints) {
  if (Text* aLabel = mTextPlayerPoints.Get()) aLabel->SetText(std::to_string(pPoints));
}

void UIManager::ShowHumanHits(int pHits) {
  if (Text* aLabel = mTextPlayerHits.Get()) aLabel->SetText(std::to_string(pHits));
}

// Each team's score stands on two labels, one per interface, and both are written so that SwitchUI
// never uncovers an old number.
void UIManager::UpdatePlayerPoints() {
  const std::string aRed = std::to_string(mRedPointsValue);
  const std::string aBlue = std::to_string(mBluePointsValue);
  SetLabel(mTextRedPoints, aRed);
  SetLabel(mUITextRedPoints, aRed);
  SetLabel(mTextBluePoints, aBlue);
  SetLabel(mUITextBluePoints, aBlue);
}

void UIManager::SwitchUI(int pId) {
  // The practice scene keeps its own interface whatever the view. Without a coordinator the switch
  // still takes place.
  if (const PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get(); aCoordinator && aCoordinator->mPractice) return;
  SetActive(mTopDownUI, pId == 1);
  SetActive(mScoreBoard, pId != 1);
}

// The joystick makes way for the store and CloseStore brings it back. Opening reports tutorial
// step 5 and closing step 6, so the pair of numbers must stay in step with the tutorial.
void UIManager::OpenStore() {
  SetActive(mStoreScreen, true);
  SetActive(mJoystick, false);
  if (PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get()) aCoordinator->AccessTutSteps(5);
}

void UIManager::CloseStore() {
  SetActive(mStoreScreen, false);
  SetActive(mJoystick, true);
  if (PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get()) aCoordinator->AccessTutSteps(6);
}

void UIManager::GameType() {
  SetLabel(mGameCheck, mRoundGameCheck ? "Round Less" : "Round Game");
  mRoundGameCheck = false;
}

void UIManager::DeactivateUIForIpad() {
  Camera* aLeft = mSideViewCameraLeft.Get();
  Camera* aRight = mSideViewCameraRight.Get();
  // Needs both side cameras: if either link is empty, the other camera is left on too.
  if (!aLeft || !aRight) return;
  aLeft->GetObject().SetActive(false);
  aRight->GetObject().SetActive(false);
}

void UIManager::PracticeGameUISet() {
  for (const auto& aArea : mHighlightedAreas)
    if (aArea) StartRoutine(BounceRoutine(aArea));
  SetLabel(mPlayerStatInfo.mAverageRank, TwoDecimals(PlayerPrefHandler::GetPrefFloat(PlayerPrefHandler::mAverageRankId)));
  SetLabel(mPlayerStatInfo.mKDRatio, TwoDecimals(PlayerPrefHandler::GetPrefFloat(PlayerPrefHandler::mKillDeathRatioId)));
  SetLabel(mPlayerStatInfo.mWLRatio, TwoDecimals(PlayerPrefHandler::GetPrefFloat(PlayerPrefHandler::mWinLossRatioId)));
  SetLabel(mPlayerStatInfo.mKillCount, std::to_string(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerKills)));
  SetLabel(mPlayerStatInfo.mPlayedCount, std::to_string(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchesPlayed)));
  SetLabel(mPlayerStatInfo.mWonCount, std::to_string(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mMatchWins)));
  const int aCoins = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs);
  const int aTrophies = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mTrophies);
  SetLabel(mPlayerCoins, std::to_string(aCoins));
  SetLabel(mPlayerTrophies, std::to_string(aTrophies));
  // The stored balance already contains the reward, so the count starts below it: with 500 coins
  // stored and 56 not yet shown it runs from 444 to 500.
  if (sUnshownCoins != 0 && mPlayerCoins) StartRoutine(RewardsToCounter(mPlayerCoins, aCoins - sUnshownCoins, aCoins));
  // Trophies can also be lost: 20 stored after a change of -5 counts down from 25. The start is
  // held at 0 or above, so 3 stored with 8 unshown starts from 0.
  if (sUnshownTrophies != 0 && mPlayerTrophies)
    StartRoutine(RewardsToCounter(mPlayerTrophies, std::max(0, aTrophies - sUnshownTrophies), aTrophies));
  // Cleared once handed to the counters, so a later refresh, such as the one in AddTrophyCoins,
  // does not play the same reward again.
  sUnshownCoins = sUnshownTrophies = 0;
  SetLabel(mPlayerLevel, std::to_string(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel)));
}

namespace {

/// The first picture with a sprite under pObject (a counter's icon), or null.
Image* CounterIcon(SceneObject& pObject) {
  // The object's own picture comes before its children, which are searched depth first. A picture
  // without a sprite, such as a plain coloured background, is passed over.
  if (Image* aImage = pObject.GetComponent<Image>(); aImage && aImage->GetSprite()) return aImage;
  for (std::size_t i = 0; i < pObject.ChildCount(); ++i)
    if (Image* aImage = CounterIcon(*pObject.GetChild(i))) return aImage;
  return nullptr;
}

}  // namespace

// Puts the old value back on the label, lets icons fly to the counter when the value rose, then
// counts to the new value with a pulse. The label is fetched again after each wait, and the
// routine ends quietly if it is gone.
Routine UIManager::RewardsToCounter(Ref<Text> pCounter, int pFrom, int pTo) {
  constexpr int kIcons = 6;
  constexpr float kSettle = 0.6f, kFlight = 0.7f, kStagger = 0.08f, kCount = 0.6f, kIconSize = 34;
  if (Text* aLabel = pCounter.Get()) aLabel->SetText(std::to_string(pFrom));
  co_await WaitSeconds(kSettle);
  Text* aLabel = pCounter.Get();
  if (!aLabel) co_return;
  SceneObject* aCounter = aLabel->GetObject().Parent();
  Image* aIcon = aCounter ? CounterIcon(*aCounter) : nullptr;
  const RectTransform* aLabelRect = aLabel->GetComponent<RectTransform>();
  Canvas* aCanvas = aLabelRect ? aLabelRect->GetCanvas() : nullptr;
  // Icons fly only for a gain; an unchanged or falling value goes straight to the count.
  if (aIcon && aCanvas && pTo > pFrom) {
    // Icons on the canvas root, placed by screen point: the canvas' scale and axes are measured
    // with a probe rather than assumed.
    SceneObject& aRoot = aCanvas->GetObject();
    auto aMake = [&aRoot](const char* pName) -> RectTransform& {
      SceneObject& o = aRoot.GetScene().CreateObject(pName, &aRoot);
      RectTransform& r = o.AddComponent<RectTransform>();
      r.SetAnchorMin({0.5f, 0.5f});
      r.SetAnchorMax({0.5f, 0.5f});
      r.SetPivot({0.5f, 0.5f});
      r.SetSizeDelta({kIconSize, kIconSize});
      return r;
    };
    RectTransform& aProbe = aMake("RewardProbe");
    const Vec2 aOrigin = aProbe.GetScreenRect().Center();
    aProbe.SetAnchoredPosition({100, 100});
    // Screen distance per canvas unit on each axis, sign included. If the probe goes from (960,
    // 540) to (1110, 390), the step is (1.5, -1.5), and a target at (1260, 240) becomes (200, 200)
    // in canvas units.
    const Vec2 aStep = (aProbe.GetScreenRect().Center() - aOrigin) / 100.0f;
    Scene::Destroy(aProbe.GetObject());
    const RectTransform* aIconRect = aIcon->GetComponent<RectTransform>();
    const Vec2 aTarget = aIconRect ? aIconRect->GetScreenRect().Center() : aOrigin;
    // A zero step on an axis would divide by zero, so that axis aims at the middle instead.
    const Vec2 aTo{aStep.x != 0 ? (aTarget.x - aOrigin.x) / aStep.x : 0, aStep.y != 0 ? (aTarget.y - aOrigin.y) / aStep.y : 0};
    // Makes two rows of three around the canvas centre: icon 0 starts at (-46, -20) and icon 5 at
    // (46, 20).
    for (int i = 0; i < kIcons; ++i) {
      RectTransform& aFly = aMake("RewardIcon");
      Image& aImage = aFly.GetObject().AddComponent<Image>();
      aImage.SetSprite(aIcon->GetSprite());
      aImage.SetColor(aIcon->GetColor());
      // Keeps the flying icons from catching taps meant for the menu beneath them.
      aImage.mRaycastTarget = false;
      // A small spread around the middle, so the icons read as a handful rather than one.
      aFly.SetAnchoredPosition({static_cast<float>(i % 3 - 1) * 46.0f, static_cast<float>(i / 3) * 40.0f - 20.0f});
      Tween::MoveAnchored(aFly, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, aTo, kFlight)
          .SetDelay(kStagger * static_cast<float>(i))
          .OnComplete([aGone = Ref<SceneObject>(aFly.GetObject())] {
            if (SceneObject* o = aGone.Get()) Scene::Destroy(*o);
          });
    }
    // The last icon starts after 5 x 0.08 = 0.4 s and lands at 1.1 s. This waits 1.18 s, so the
    // count begins after every icon has arrived.
    co_await WaitSeconds(kFlight + kStagger * kIcons);
  }
  aLabel = pCounter.Get();
  if (!aLabel) co_return;
  // Rounds instead of cutting off, so a tween value just short of a whole number still shows that
  // number. The callback holds a Ref because the label may vanish during the count.
  Tween::Value(&aLabel->GetObject(), static_cast<float>(pFrom), static_cast<float>(pTo), kCount, [pCounter](float v) {
    if (Text* t = pCounter.Get()) t->SetText(std::to_string(static_cast<int>(std::lround(v))));
  });
  if (SceneObject* aPulse = aLabel->GetObject().Parent()) {
    // Read before the enlargement, so the elastic tween returns the counter to its own size.
    const Vec3 aScale = aPulse->GetTransform().LocalScale();
    aPulse->GetTransform().SetLocalScale(aScale * 1.15f);
    Tween::Scale(*aPulse, aScale, kCount).SetEase(Ease::OutElastic);
  }
}

Routine UIManager::BounceRoutine(Ref<RectTransform> pArea) {
  const RectTransform* aStart = pArea.Get();
  if (!aStart) co_return;
  // Taken once as the fixed base. Scaling the current size instead would shrink the area a little
  // each cycle, as 1.05 x 0.95 = 0.9975.
  const Vec3 aScale = aStart->GetTransform().LocalScale();
  while (true) {
    RectTransform* aArea = pArea.Get();
    if (!aArea) co_return;
    Tween::Scale(aArea->GetObject(), aScale * 1.05f, kPulseSeconds);
    co_await WaitSeconds(kPulseSeconds);
    aArea = pArea.Get();
    // Checked after each wait; this is how the otherwise endless loop stops once the area is
    // destroyed.
    if (!aArea) co_return;
    Tween::Scale(aArea->GetObject(), aScale * 0.95f, kPulseSeconds);
    co_await WaitSeconds(kPulseSeconds);
  }
}

bool UIManager::IsTabletAspect(int pWidth, int pHeight) {
  // Avoids dividing by zero when the screen has no height yet.
  if (pHeight <= 0) return false;
  // The lower bound is tested in single precision, the upper in double: an aspect of exactly 1.2
  // or 1.35 is not a tablet's.
  const float aAspect = static_cast<float>(pWidth) / static_cast<float>(pHeight);
  // As a float, 1.2 lies slightly above the double 1.2, so a lower test in double would let it
  // through. A 2048 by 1536 screen gives 1.333 and passes; 1920 by 1080 gives 1.78 and does not.
  return aAspect > static_cast<float>(kTabletAspectLow) && static_cast<double>(aAspect) < kTabletAspectHigh;
}

// Adapts the view to tablet-shaped screens; on other shapes the scene's own layout stays. Nothing
// here undoes the change if the screen later takes another shape.
void UIManager::ChangeCameraPerspective() {
  Camera* aMain = mMainCamera.Get();
  if (!aMain) return;
  if (!IsTabletAspect(Screen::Width(), Screen::Height())) return;
  Transform& aTransform = aMain->GetTransform();
  aTransform.SetPosition({6.89f, 7.37f, 0});
  aTransform.SetLocalEulerAngles({37.8f, -90, 0});
  if (Camera* aTop = mTopViewCamera.Get()) aTop->SetFieldOfView(70);
  mIpadMode = true;
  DeactivateUIForIpad();
  if (SceneObject* aTopDown = mTopDownUI.Get())
    if (RectTransform* aRect = aTopDown->GetComponent<RectTransform>()) aRect->SetAnchoredPosition({aRect->AnchoredPosition().x, -140});
  // The play button and its label are moved only in the practice mode, where the menu is shown.
  if (GameModeHandler::mGameMode == GameMode::PracticeMode) {
    SetAnchoredY(mPlayButton, -100);
    SetAnchoredY(mPlayLabel, 0);
  }
}

}  // namespace vx
