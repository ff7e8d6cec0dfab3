#include "app/MenuPilot.h"

#include <fmt/core.h>

#include "app/TutorialPilot.h"
#include "ball/BallManagement.h"

#include "core/PlayerStats.h"
#include "flow/PseudoNetworkScript.h"
#include "flow/UIManager.h"
#include "platform/input/SyntheticInput.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace vx::app {

namespace {

/// A finger no person or other pilot uses.
constexpr int kFinger = 9;
/// Game seconds between two presses of a button that did not take.
constexpr double kPressAgain = 1.0;
constexpr const char* kMainMenuButton = "MainMenuButton";
/// Buttons that close what may open over the menu or the results by itself (the store after a
/// ranked match, the level-up dialog): the pilot presses them before its own next step.
constexpr const char* kDialogButtons[] = {"LevelUpOkButton", "StoreCloseButton"};
/// Game seconds from game over that a player spends on the results: the leaderboard comes up and a
/// level-up dialog would show by then.
constexpr double kResultsLook = 6.0;
/// The store's button that buys the item it shows; the pilot buys what the store offers once per
/// visit to the menu, as a player tempted by it would.
constexpr const char* kStoreBuyButton = "BuyButton";
constexpr const char* kStoreCloseButton = "StoreCloseButton";

Button* FindButton(const SceneObject& pObject, std::string_view pName) {
  if (!pObject.ActiveInHierarchy()) return nullptr;
  if (pObject.Name() == pName)
    if (Button* b = pObject.GetComponent<Button>()) return b;
  for (std::size_t i = 0; i < pObject.ChildCount(); ++i)
    if (Button* b = FindButton(*pObject.GetChild(i), pName)) return b;
  return nullptr;
}

/// Where each ball is and who holds it: what a stalled match needs first when it is looked into.
std::string DescribeBalls() {
  const BallManagement* aBalls = BallManagement::mInstance.Get();
  if (!aBalls) return "no balls";
  std::string aText;
  for (const BallProfile& b : aBalls->mBallProfiles) {
    const SceneObject* aBall = b.mBallObject.Get();
    if (!aBall) continue;
    const Vec3 p = aBall->GetTransform().Position();
    aText += fmt::format("{}ball at ({:.2f}, {:.2f}, {:.2f}){}", aText.empty() ? "" : ", ", p.x, p.y, p.z,
                         b.mBallHeld ? fmt::format(" held by {}", b.mHoldingPlayerIndex) : std::string(" free"));
  }
  return aText;
}

}  // namespace

MenuPilot::MenuPilot(GameMode pMode, int pMatches, std::function<void(const Summary&)> pReport)
    : mMode(pMode), mMatches(pMatches), mReport(std::move(pReport)) {
  Engine::Instance().AddSystem(*this);
  TutorialPilot::Install(TutorialPilot::Way::Walk);
}

MenuPilot::~MenuPilot() { Engine::Instance().RemoveSystem(*this); }

const char* MenuPilot::ModeButton(GameMode pMode) {
  switch (pMode) {
    case GameMode::DeathMatchMode: return "DeathMatchButton";
    case GameMode::OneVOneMode: return "OneVOneButton";
    default: return "LeagueButton";
  }
}

const char* MenuPilot::ModeWord(GameMode pMode) {
  switch (pMode) {
    case GameMode::DeathMatchMode: return "death";
    case GameMode::OneVOneMode: return "1v1";
    case GameMode::PracticeMode: return "practice";
    default: return "league";
  }
}

std::string MenuPilot::SummaryLine(const Summary& s) {
  return fmt::format("match={} mode={} winner={} rank={} players={} points={} kills={} deaths={} coins={} time_s={:.2f} trophies={}",
                     s.mMatch, ModeWord(s.mMode), s.mWinner == 0 ? "blue" : "red", s.mRank, s.mPlayers, s.mPoints,
                     s.mKills, s.mDeaths, s.mCoins, s.mSeconds, s.mTrophies);
}

Button* MenuPilot::FindActiveButton(std::string_view pName) {
  const Scene* aScene = SceneManager::Instance().ActiveScene();
  if (!aScene) return nullptr;
  Button* aButton = nullptr;
  for (std::size_t i = 0; i < aScene->RootCount() && !aButton; ++i) aButton = FindButton(*aScene->GetRoot(i), pName);
  return aButton;
}

bool MenuPilot::PressButton(std::string_view pName) {
  Button* aButton = FindActiveButton(pName);
  if (!aButton || !aButton->InteractableInHierarchy()) return false;
  const RectTransform* aRect = aButton->GetComponent<RectTransform>();
  if (!aRect) return false;
  const Rect aScreen = aRect->GetScreenRect();
  if (aScreen.w <= 0 || aScreen.h <= 0) return false;
  SyntheticInput::Tap(kFinger, aScreen.Center());
  return true;
}

bool MenuPilot::CloseDialog() {
  if (!mBoughtThisVisit && FindActiveButton(kStoreCloseButton) && PressButton(kStoreBuyButton)) {
    mBoughtThisVisit = true;
    return true;
  }
  for (const char* aName : kDialogButtons)
    if (PressButton(aName)) return true;
  return false;
}

void MenuPilot::Fail(const std::string& pMessage) {
  fmt::print(stderr, "vexhurl: {}\n", pMessage);
  mExitCode = 1;
  mDone = true;
  Engine::Instance().RequestQuit();
}

void MenuPilot::AfterRoutines() {
  if (mDone || mStep == Step::Idle) return;
  SceneManager& aScenes = SceneManager::Instance();
  const Scene* aScene = aScenes.ActiveScene();
  if (!aScene || aScenes.LoadPending()) return;
  // The menu comes back when the tutorial pilot has walked the tutorial.
  if (TutorialPilot::TutorialRunning()) return;
  const double aNow = Time::GameTime();
  bool aPressDue = mLastPress < 0 || aNow - mLastPress >= kPressAgain;
  UIManager* aUi = UIManager::mInstance.Get();
  const bool aInPlay = aUi && GameModeHandler::mGameMode != GameMode::PracticeMode && PseudoNetworkScript::mInstance;

  switch (mStep) {
    case Step::Menu:
      if (aInPlay) {
        mStep = Step::Playing;
      } else if (aPressDue && (CloseDialog() || PressButton(ModeButton(mMode)))) {
        mLastPress = aNow;
      }
      break;
    case Step::Playing: {
      if (!aInPlay) break;
      const PseudoNetworkScript* aNetwork = PseudoNetworkScript::mInstance.Get();
      if (!aUi->mGameOver) {
        const double aPlayed = aNetwork->mPlayStartTime >= 0 ? aNow - aNetwork->mPlayStartTime : 0;
        if (mAbandonAfter > 0 && aPlayed > mAbandonAfter) {
          Summary s;
          s.mMatch = static_cast<int>(mSummaries.size()) + 1;
          s.mMode = GameModeHandler::mGameMode;
          s.mSeconds = aPlayed;
          s.mAbandoned = true;
          mSummaries.push_back(s);
          if (mReport) mReport(s);
          if (AllPlayed()) {
            mDone = true;
            Engine::Instance().RequestQuit();
          } else {
            aUi->GoToMainMenu();
            mStep = Step::Results;
          }
        } else if (aPlayed > kLongestMatchSeconds) {
          Fail(fmt::format("match {} did not end within {:.0f} game seconds ({})", mSummaries.size() + 1,
                           kLongestMatchSeconds, DescribeBalls()));
        }
        break;
      }
      // The trophies are settled while the leaderboard comes up; the summary waits for them.
      if (!aUi->mLeaderboardShown) break;
      Summary s;
      s.mMatch = static_cast<int>(mSummaries.size()) + 1;
      s.mMode = GameModeHandler::mGameMode;
      s.mWinner = aUi->mWinningTeam;
      s.mRank = aUi->mPlayerPlace;
      s.mPlayers = static_cast<int>(aUi->mRanking.size());
      s.mCoins = aUi->mRewardedCoins;
      s.mTrophies = aUi->mTrophyChange;
      if (const PlayerStats::PlayerProfile* p = PlayerStats::Find(PlayerStats::kHumanPlayerId)) {
        s.mPoints = p->mPlayerPoints;
        s.mKills = p->mPlayerKillPoints;
        s.mDeaths = p->mPlayerHitPoints;
      }
      s.mSeconds = aNetwork->mPlayStartTime >= 0 ? aUi->mGameOverTime - aNetwork->mPlayStartTime : 0;
      mSummaries.push_back(s);
      if (mReport) mReport(s);
      mStep = mMatches == 0 ? Step::Idle : Step::Results;
      mLastPress = -1;
      if (mStep == Step::Idle) break;
      aPressDue = true;  // on to the results in this same frame, as a player would tap at once
    }
      [[fallthrough]];
    case Step::Results:
      if (!aInPlay) {
        // Back on the menu a player looks around a moment before choosing (the store may open).
        mStep = Step::Menu;
        mLastPress = aNow;
        mBoughtThisVisit = false;
        break;
      }
      if (!aUi->mLeaderboardShown) break;
      if (AllPlayed()) {
        mDone = true;
        Engine::Instance().RequestQuit();
      } else if (aNow - aUi->mGameOverTime < kResultsLook) {
        // A player reads the results until a level-up would have shown.
      } else if (aPressDue && (CloseDialog() || PressButton(kMainMenuButton))) {
        mLastPress = aNow;
      }
      break;
    default:
      break;
  }
}

}  // namespace vx::app
