/*
 * Plays out a fake search for players and then starts the match. ImitateFindingPlayers hides the
 * controls and bots and starts StartTheGame, a routine that draws a random order, reveals the
 * profiles one at a time, shows the go sign and ends in StartMatch. TimerFunction runs beside it
 * as a second routine and touches only the countdown label. The player roster is the shared list:
 * profiles are addressed by their index in it, so it must not be reordered or shortened while the
 * routine runs.
 */
#include "flow/PseudoNetworkScript.h"

#include "ball/BallManagement.h"
#include "bots/BotDifficultySettings.h"
#include "bots/BotPowerUse.h"
#include "bots/BotShooting.h"
#include "bots/VX_BotMovement.h"
#include "control/InputManager.h"
#include "core/PlayerStats.h"
#include "flow/TimerScript.h"
#include "flow/UIManager.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/render/ClipPlayer.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "powers/FXManager.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(PseudoNetworkScript);

namespace {
// Compared with the object's exact name in StartTheGame, so renaming that object in the scene
// makes it show in both views.
constexpr const char* kTopDownName = "TopDownUI";
constexpr const char* kIdleClip = "idle@loop";

}  // namespace

void PseudoNetworkScript::DescribeFields(FieldTable<PseudoNetworkScript>& pTable) {
  // Binds what the scene may set. Counters, routine handles, the reveal order and the drawn times
  // are left out because they are produced while the imitation runs.
  pTable.Field("mFindingBox", &PseudoNetworkScript::mFindingBox)
      .Field("mBlueCount", &PseudoNetworkScript::mBlueCount)
      .Field("mRedCount", &PseudoNetworkScript::mRedCount)
      .Field("mBlueNameDisplayPanel", &PseudoNetworkScript::mBlueNameDisplayPanel)
      .Field("mRedNameDisplayPanel", &PseudoNetworkScript::mRedNameDisplayPanel)
      .Field("mBlueNameDisplayTemplate", &PseudoNetworkScript::mBlueNameDisplayTemplate)
      .Field("mRedNameDisplayTemplate", &PseudoNetworkScript::mRedNameDisplayTemplate)
      .Field("mJoystick", &PseudoNetworkScript::mJoystick)
      .Field("mPowerButtons", &PseudoNetworkScript::mPowerButtons)
      .Field("mGoDisplay", &PseudoNetworkScript::mGoDisplay)
      .Field("mInputManager", &PseudoNetworkScript::mInputManager)
      .Field("mTimerText", &PseudoNetworkScript::mTimerText)
      .Field("mToDisableObjects", &PseudoNetworkScript::mToDisableObjects)
      .Field("mMinTime", &PseudoNetworkScript::mMinTime)
      .Field("mMaxTime", &PseudoNetworkScript::mMaxTime)
      .Field("mNameTagGap", &PseudoNetworkScript::mNameTagGap);
}

void PseudoNetworkScript::Awake() {
  if (!mInstance) mInstance = this;
}

std::string PseudoNetworkScript::ShownName(const std::string& pName, int pPlayerId) {
  if (pName.empty() && pPlayerId == 0) return "You";
  return pName;
}

void PseudoNetworkScript::ImitateFindingPlayers() {
  SetActive(mJoystick, false);
  SetActive(mPowerButtons, false);
  SetActive(mFindingBox, true);
  // The bots' components are switched off as well as their bodies, because Reveal activates the
  // bodies again long before StartMatch lets the bots act.
  SetBotsRunning(false);
  if (const PlayerStats* aRoster = PlayerStats::mInstance.Get())
    for (const auto& aProfile : aRoster->mPlayerProfiles)
      if (aProfile.mBotMovement) SetActive(aProfile.mPlayer, false);
  // Ends a run still in progress, so two routines never reveal the same roster side by side.
  StopRoutine(mStartRoutine);
  mStartRoutine = StartRoutine(StartTheGame());
}

void PseudoNetworkScript::DisableBalls() { ShowBalls(false); }

void PseudoNetworkScript::SetBotsRunning(bool pRunning) {
  const PlayerStats* aRoster = PlayerStats::mInstance.Get();
  if (!aRoster) return;
  for (const auto& aProfile : aRoster->mPlayerProfiles) {
    VX_BotMovement* aMovement = aProfile.mBotMovement.Get();
    // A profile without a movement component is not treated as a bot and is left as it is;
    // shooting and power use are optional extras on a bot.
    if (!aMovement) continue;
    aMovement->SetEnabled(pRunning);
    if (BotShooting* aShooting = aProfile.mBotShooting.Get()) aShooting->SetEnabled(pRunning);
    if (BotPowerUse* aPowers = aMovement->GetObject().GetComponent<BotPowerUse>()) aPowers->SetEnabled(pRunning);
  }
}

void PseudoNetworkScript::ShowBalls(bool pShow) {
  if (const BallManagement* aBalls = BallManagement::mInstance.Get())
    for (const auto& aBall : aBalls->mBallProfiles) SetActive(aBall.mMainBallObject, pShow);
}

void PseudoNetworkScript::SetCountDisplay(int pTeamId) {
  if (pTeamId == 0) {
    ++mBlueTeamCount;
    if (Text* aLabel = mBlueCount.Get()) aLabel->SetText(std::to_string(mBlueTeamCount));
  } else {
    ++mRedTeamCount;
    if (Text* aLabel = mRedCount.Get()) aLabel->SetText(std::to_string(mRedTeamCount));
  }
}

// The index is not range-checked; it must come from mRevealOrder, which StartTheGame fills from
// the current roster size.
void PseudoNetworkScript::Reveal(int pProfileIndex) {
  PlayerStats* aRoster = PlayerStats::mInstance.Get();
  if (!aRoster) return;
  PlayerStats::PlayerProfile& aProfile = aRoster->mPlayerProfiles[static_cast<std::size_t>(pProfileIndex)];
  SetCountDisplay(aProfile.mTeam);
  SetActive(aProfile.mPlayer, true);
  const bool aBlue = aProfile.mTeam == 0;
  const TemplateRef& aTemplate = aBlue ? mBlueNameDisplayTemplate : mRedNameDisplayTemplate;
  SceneObject* aPanel = (aBlue ? mBlueNameDisplayPanel : mRedNameDisplayPanel).Get();
  if (aTemplate && aPanel) {
    SceneObject& aTag = aTemplate.Instantiate(GetScene(), aPanel);
    // The panels have no layout of their own: each tag goes below the ones already there.
    if (RectTransform* aRect = aTag.GetComponent<RectTransform>()) {
      // The new tag is already a child of the panel, hence the minus one: the first tag stays
      // where the template puts it. With tags 40 high and a gap of 8 the step is 48, so the third
      // tag moves down by 96. Any other child of the panel would count as a tag too.
      const float aStep = aRect->mSizeDelta.y + mNameTagGap;
      aRect->mAnchoredPosition.y -= aStep * static_cast<float>(aPanel->ChildCount() - 1);
    }
    if (SceneObject* aNameObject = aTag.FindChild("NameDisplay"))
      if (Text* aName = aNameObject->GetComponent<Text>()) {
        aName->SetText(ShownName(aProfile.mName, aProfile.mPlayerID));
        // Only the human player, id 0, has the name tinted; the others keep the template's text
        // color.
        if (aProfile.mPlayerID == 0) aName->SetColor(aProfile.mPlayerColor);
      }
    if (SceneObject* aFlagObject = aTag.FindChild("Flag"))
      if (Image* aFlag = aFlagObject->GetComponent<Image>()) aFlag->SetColor(aProfile.mTeamColor);
  }
  // The movement component is still disabled at this point, so the idle clip is started by hand.
  if (const VX_BotMovement* aMovement = aProfile.mBotMovement.Get())
    if (ClipPlayer* aClips = aMovement->mBotAnimation.Get()) aClips->Play(kIdleClip);
}

Routine PseudoNetworkScript::StartTheGame() {
  PlayerStats* aRoster = PlayerStats::mInstance.Get();
  // Without a roster the count is 0, which skips each loop that would dereference the null
  // pointer; the screens and the match start still run.
  const int aCount = aRoster ? static_cast<int>(aRoster->mPlayerProfiles.size()) : 0;
  std::vector<int> aLeft(static_cast<std::size_t>(aCount));
  for (int i = 0; i < aCount; ++i) aLeft[static_cast<std::size_t>(i)] = i;
  mRevealOrder.clear();
  for (int i = 0; i < aCount; ++i) {
    // Draws without replacement, so each index comes up exactly once. From {0, 1, 2}, picks 1, 1,
    // 0 take index 1, then 2 from {0, 2}, then 0, giving the order 1, 2, 0. The upper bound has to
    // be exclusive, since it is the size of the list.
    const int aPick = Random::Range(0, static_cast<int>(aLeft.size()));
    mRevealOrder.push_back(aLeft[static_cast<std::size_t>(aPick)]);
    aLeft.erase(aLeft.begin() + aPick);
  }
  {
    nlohmann::json aIds = nlohmann::json::array();
    for (int aIndex : mRevealOrder) aIds.push_back(aRoster->mPlayerProfiles[static_cast<std::size_t>(aIndex)].mPlayerID);
    EventLog::Write("matchmaking", {{"order", aIds}});
  }
  for (const auto& aObject : mToDisableObjects) SetActive(aObject, false);
  co_await NextFrame();

  mFindTime = Random::Range(mMinTime, mMaxTime);
  // The find time is spread over the intervals between players: 6 seconds and 4 players give a gap
  // of 2. A lone player has no interval, and the test avoids dividing by zero.
  mRevealGap = aCount > 1 ? mFindTime / static_cast<float>(aCount - 1) : mFindTime;
  float aRevealClock = 0;
  float aNextReveal = 0;
  bool aHumanRevealed = false;
  bool aCountdownStarted = false;
  // Profiles up to and including the human appear one per frame. After that the clock runs, and
  // since aNextReveal starts at 0 the next profile appears on the following frame, with later ones
  // at one gap, two gaps and so on. Adding to aNextReveal instead of resetting the clock keeps
  // frame lengths from piling up as delay.
  for (int aPosition = 0; aPosition < aCount;) {
    if (aHumanRevealed) {
      aRevealClock += Time::DeltaTime();
      if (!aCountdownStarted) {
        aCountdownStarted = true;
        // Covers the time left for the positions still to come. With a find time of 6, a gap of 2
        // and the human revealed second, aPosition is 2 here and the countdown gets 6 - 4 = 2.
        // When the human is last, the loop ends first and no countdown starts.
        mTimerRoutine = StartRoutine(TimerFunction(static_cast<int>(mFindTime - mRevealGap * static_cast<float>(aPosition))));
      }
      if (aRevealClock < aNextReveal) {
        co_await NextFrame();
        continue;
      }
    }
    const int aIndex = mRevealOrder[static_cast<std::size_t>(aPosition)];
    Reveal(aIndex);
    if (aRoster->mPlayerProfiles[static_cast<std::size_t>(aIndex)].mPlayerID == 0) {
      aHumanRevealed = true;
    } else if (aHumanRevealed) {
      aNextReveal += mRevealGap;
    }
    ++aPosition;
    co_await NextFrame();
  }

  for (const Ref<Text>& aLabel : {mBlueCount, mRedCount})
    if (Text* t = aLabel.Get()) Tween::Scale(t->GetObject(), {2, 2, 2}, kCountsPopSeconds).SetEase(Ease::OutBounce);
  co_await WaitSeconds(kAllFoundWait);

  SetActive(mFindingBox, false);
  const InputManager* aInput = Controls();
  const bool aTopView = aInput && aInput->mTopView;
  // Brings the match interface back, except that the top-down part stays hidden unless the top
  // view is in use; having no input manager counts as not top view.
  for (const auto& aObject : mToDisableObjects)
    if (SceneObject* o = aObject.Get()) o->SetActive(aTopView || o->Name() != kTopDownName);
  if (UIManager* aUi = UIManager::mInstance.Get(); aUi && aTopView && aUi->mIpadMode) {
    aUi->DeactivateUIForIpad();
    SetActive(aUi->mScoreBoard, false);
  }
  if (FXManager* aFx = FXManager::mInstance.Get()) aFx->PointAtPlayer(aFx->mTimeLimit, "You!");
  if (SceneObject* aGo = mGoDisplay.Get()) {
    if (Ref<SceneObject> aHint = aGo->Find("Hint"))
      if (Text* aText = aHint->GetComponent<Text>()) aText->SetText(GoHint(GameModeHandler::mGameMode));
    aGo->SetActive(true);
    // Starts from nothing so the tween has something to grow; its 0.6 seconds fit inside the
    // kGoSeconds wait that follows.
    aGo->GetTransform().SetLocalScale(Vec3::Zero());
    Tween::Scale(*aGo, Vec3::One(), 0.6f).SetEase(Ease::OutElastic);
  }
  co_await WaitSeconds(kGoSeconds);
  StartMatch();
}

const char* PseudoNetworkScript::GoHint(GameModeHandler::GameMode pMode) {
  switch (pMode) {
    case GameModeHandler::GameMode::DeathMatchMode: return "MOST HITS IN TWO MINUTES WINS!";
    case GameModeHandler::GameMode::OneVOneMode: return "FIRST PAST FOUR POINTS WINS!";
    default: return "KNOCK OUT THE RED TEAM!";
  }
}

// May return null when neither the link nor the global instance is set, so callers must check.
InputManager* PseudoNetworkScript::Controls() const {
  return mInputManager ? mInputManager.Get() : InputManager::mInstance.Get();
}

void PseudoNetworkScript::StartMatch() {
  SetActive(mGoDisplay, false);
  SetActive(mPowerButtons, true);
  SetBotsRunning(true);
  ShowBalls(true);
  // The selected control scheme brings its own controls back; a scene without a scheme
  // component plays with the joystick.
  if (InputManager* aInput = Controls()) {
    aInput->SetSelectedControls();
    // The matchmaking brought back the score board; the view decides which score display shows.
    if (UIManager* aUi = UIManager::mInstance.Get()) aUi->SwitchUI(aInput->mTopView ? 1 : 0);
  } else {
    SetActive(mJoystick, true);
  }
  mPlayStartTime = Time::GameTime();
  if (const BotDifficultySettings* aLevels = BotDifficultySettings::mInstance.Get())
    EventLog::Write("match_start", {{"bot_level", aLevels->mLastLevel}, {"team_level", aLevels->mTeamLevel}});
  else
    EventLog::Write("match_start");
  // Called in every mode, since StartTimer itself ignores the modes that have no clock.
  if (TimerScript* aTimer = TimerScript::mInstance.Get()) aTimer->StartTimer();
}

Routine PseudoNetworkScript::TimerFunction(int pTime) {
  for (int aShown = pTime + 1;; --aShown) {
    // Looked up again on every round because the label may be destroyed during the one-second
    // wait; the routine then ends quietly.
    Text* aLabel = mTimerText.Get();
    if (!aLabel) co_return;
    // With pTime 2 the label reads 3, 2, 1 and then "Starting", three seconds after the first
    // number.
    if (aShown <= 0) {
      aLabel->SetText("Starting");
      co_return;
    }
    aLabel->SetText(std::to_string(aShown));
    if (SceneObject* aPop = aLabel->GetObject().Parent()) {
      aPop->GetTransform().SetLocalScale(Vec3::Zero());
      Tween::Scale(*aPop, Vec3::One(), 0.5f);
    }
    co_await WaitSeconds(1.0f);
  }
}

}  // namespace vx
