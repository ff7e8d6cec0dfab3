/*
 * Moves players between play and the out seats after hits. OnPlayerOut frees the player's balls,
 * shifts its id between the team lists and raises OnOut, whose handler here switches the controls
 * off and seats the body. It then either reports the round to the match screens or calls InPlayer
 * for the other team, which raises OnIn so that the body is put at a spawn point and its seat is
 * freed. Start fills the lists from the roster, whose Awake must have built the profiles by then.
 */
#include "core/PlayerCoordinator.h"

#include <algorithm>

#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/MatchHooks.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/RigidBody.h"
#include "progression/PlayerPrefHandler.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerCoordinator);

namespace {

constexpr int kBlueTeam = PlayerStats::kBlueTeam;
constexpr int kRedTeam = PlayerStats::kRedTeam;
constexpr const char* kFirstPlayKey = "FirstPlay";
constexpr const char* kPlayerFXName = "PlayerFX";

bool Contains(const std::vector<int>& pList, int pId) { return std::find(pList.begin(), pList.end(), pId) != pList.end(); }

/// The human player's movement, its mover's collider and throw taps go off while it is out.
void SwitchHumanControls(const Ref<Tag_PlayerMovement>& pMovement, bool pOn) {
  if (HumanControls* aControls = Hook<HumanControls>::Get()) aControls->SetHumanControls(pMovement, pOn);
}

void SwitchBot(const Ref<VX_BotMovement>& pMovement, bool pOn) {
  if (BotSwitch* aBots = Hook<BotSwitch>::Get()) aBots->SetBotRunning(pMovement, pOn);
}

}  // namespace

// The team lists, seat maps and spawn indices are left out because they are match state that Start
// and the hits build up.
void PlayerCoordinator::DescribeFields(FieldTable<PlayerCoordinator>& pTable) {
  pTable.Field("mPractice", &PlayerCoordinator::mPractice)
      .Field("mRedOutSpawnAreaParent", &PlayerCoordinator::mRedOutSpawnAreaParent)
      .Field("mBlueOutSpawnAreaParent", &PlayerCoordinator::mBlueOutSpawnAreaParent)
      .Field("mBlueSpawnArea", &PlayerCoordinator::mBlueSpawnArea)
      .Field("mRedSpawnArea", &PlayerCoordinator::mRedSpawnArea);
}

// Reads the stored value afresh on each call, while mFirstTime keeps the answer from Awake. Any
// value other than 0 means the tutorial is no longer due.
bool PlayerCoordinator::FirstPlayDue() { return PlayerPrefHandler::GetPrefInt(kFirstPlayKey) == 0; }

void PlayerCoordinator::Awake() {
  if (!mInstance) mInstance = this;
  mFirstTime = FirstPlayDue();
}

void PlayerCoordinator::Start() {
  if (PlayerStats* aRoster = PlayerStats::mInstance.Get()) {
    // In the roster's list order, so each team's list starts in the order the roster chose.
    for (const PlayerProfile& aProfile : aRoster->mPlayerProfiles) {
      // The bare index creates an empty out list. OnPlayerOut looks lists up with find, so without
      // this entry the team's out players would not be recorded.
      mInactiveMembers[aProfile.mTeam];
      std::vector<int>& aActive = mActiveMembers[aProfile.mTeam];
      if (!Contains(aActive, aProfile.mPlayerID)) aActive.push_back(aProfile.mPlayerID);
    }
  }
  // One free seat per child of the parent. Without a parent the map stays empty, so that team's
  // players find no seat.
  auto aFreeSeats = [](const Ref<SceneObject>& pParent, std::map<int, int>& pSeats) {
    if (const SceneObject* aParent = pParent.Get())
      for (std::size_t i = 0; i < aParent->ChildCount(); ++i) pSeats[static_cast<int>(i)] = -1;
  };
  aFreeSeats(mBlueOutSpawnAreaParent, mBlueOutSeatInfo);
  aFreeSeats(mRedOutSpawnAreaParent, mRedOutSeatInfo);
}

// These subscriptions also open the gates in OnPlayerOut and InPlayer, which do nothing while
// their event has no handler.
void PlayerCoordinator::OnEnable() {
  OnOut.Subscribe(this, &PlayerCoordinator::OutThePlayer);
  OnIn.Subscribe(this, &PlayerCoordinator::InSpawnPlayer);
}

void PlayerCoordinator::OnDisable() {
  OnOut.Unsubscribe(this, &PlayerCoordinator::OutThePlayer);
  OnIn.Unsubscribe(this, &PlayerCoordinator::InSpawnPlayer);
}

void PlayerCoordinator::OnPlayerOut(int pPlayerId, int pTeamId) {
  if (OnOut.HandlerCount() == 0) return;
  // The balls go first, while the profile still names the held ball and before OnOut moves the
  // body to its seat.
  if (BallRules* aBalls = Hook<BallRules>::Get()) {
    if (const PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId); aPlayer && aPlayer->mHeldBall)
      aBalls->DropBall(pPlayerId, aPlayer->mHeldBall->mBallID);
    // A ball drawn to the seat, or kept for a bot that no longer runs, would be out of reach.
    aBalls->ReleasePlayersBalls(pPlayerId);
  }
  // Both lists are changed before OnOut is raised, so a handler that asks IsOut already gets true.
  // The Contains test keeps a repeated call from listing the player twice.
  if (auto it = mActiveMembers.find(pTeamId); it != mActiveMembers.end()) std::erase(it->second, pPlayerId);
  if (auto it = mInactiveMembers.find(pTeamId); it != mInactiveMembers.end() && !Contains(it->second, pPlayerId))
    it->second.push_back(pPlayerId);
  OnOut.Raise(pPlayerId, pTeamId);
  // The round is over when a team has nobody left in play; the other team wins it.
  for (const auto& [aTeam, aWinner] : {std::pair{kBlueTeam, kRedTeam}, std::pair{kRedTeam, kBlueTeam}}) {
    // A team with no entry had no players at the start and does not count as beaten. Blue is
    // tested first, so if both lists were empty Red would be the winner.
    auto it = mActiveMembers.find(aTeam);
    if (it == mActiveMembers.end() || !it->second.empty()) continue;
    EventLog::Write("round_over", {{"winner", aWinner}});
    if (MatchScreens* aScreens = Hook<MatchScreens>::Get()) aScreens->RoundOver(aWinner);
    // Leaving here means nobody comes back in once the round is over.
    return;
  }
  // The hit team's opponents gain a player: when a Blue player goes out, the Red player at the
  // front of Red's out list returns.
  InPlayer(pTeamId == kRedTeam ? kBlueTeam : kRedTeam);
}

void PlayerCoordinator::InPlayer(int pTeamId) {
  if (OnIn.HandlerCount() == 0) return;
  auto aOut = mInactiveMembers.find(pTeamId);
  if (aOut == mInactiveMembers.end() || aOut->second.empty()) return;
  // Copied by value, because the list it comes from may change during OnIn.
  const int aId = aOut->second.front();
  if (auto it = mActiveMembers.find(pTeamId); it != mActiveMembers.end() && !Contains(it->second, aId))
    it->second.push_back(aId);
  // The id is in both lists while the handlers run, so IsOut still answers true for this player
  // until the erase below.
  OnIn.Raise(aId, pTeamId);
  // Looked up again: a handler may have changed the lists.
  if (auto it = mInactiveMembers.find(pTeamId); it != mInactiveMembers.end()) {
    if (auto aAt = std::find(it->second.begin(), it->second.end(), aId); aAt != it->second.end()) it->second.erase(aAt);
  }
}

bool PlayerCoordinator::IsOut(int pPlayerId) const {
  for (const auto& [aTeam, aOut] : mInactiveMembers)
    if (Contains(aOut, pPlayerId)) return true;
  return false;
}

void PlayerCoordinator::ReSpawnAllPlayers() {
  auto aCount = [this](int pTeam) {
    auto it = mInactiveMembers.find(pTeam);
    return it == mInactiveMembers.end() ? std::size_t{0} : it->second.size();
  };
  // Both counts are taken before the first return because InPlayer shrinks the lists. Testing
  // against the live size would stop halfway: with 4 out, two returns leave i = 2 and size 2.
  const std::size_t aRed = aCount(kRedTeam);
  const std::size_t aBlue = aCount(kBlueTeam);
  for (std::size_t i = 0; i < aRed; ++i) InPlayer(kRedTeam);
  for (std::size_t i = 0; i < aBlue; ++i) InPlayer(kBlueTeam);
}

void PlayerCoordinator::ResetTheGame() {
  BallRules* aRules = Hook<BallRules>::Get();
  for (BallProfile& aBall : BallTable::All()) {
    // DropBall needs the holder's id, so it is called before the index is cleared below.
    if (aBall.mHoldingPlayerIndex >= 0 && aRules) aRules->DropBall(aBall.mHoldingPlayerIndex, aBall.mBallID);
    // Velocity and a running attraction are left as they are.
    aBall.mHoldingPlayerIndex = -1;
    aBall.mLethalTeam = -1;
    aBall.mChasingPlayer = -1;
    aBall.mHolder = nullptr;
    aBall.mLethalMode = false;
    SetActive(aBall.mDamageSphere, false);
    if (RigidBody* aBody = aBall.mBallBody.Get()) aBody->SetUseGravity(true);
    if (SceneObject* aMain = aBall.mMainBallObject.Get()) aMain->GetTransform().SetPosition(aBall.mOriginPosition);
    aBall.mBallHeld = false;
  }
  for (PlayerProfile& aPlayer : PlayerStats::Profiles()) {
    aPlayer.mHeldBall = nullptr;
    aPlayer.mPlayerHitPoints = 0;
    aPlayer.mPlayerKillPoints = 0;
    aPlayer.mPlayerPoints = 0;
    aPlayer.mPlayerHolder = false;
    aPlayer.mPlayerHolding = false;
  }
  // Comes last, so players return with their scores and ball links already cleared. Without an
  // OnIn subscriber each InPlayer call returns at once and nobody moves.
  ReSpawnAllPlayers();
}

void PlayerCoordinator::OutThePlayer(int pPlayerId, int pTeamId) {
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aPlayer) return;
  // Id 0 is the human player, whose controls are reached through another hook than a bot's
  // movement.
  if (pPlayerId != 0) {
    SwitchBot(aPlayer->mBotMovement, false);
  } else {
    SwitchHumanControls(aPlayer->mPlayerMovement, false);
  }
  MovePlayerToOutSeat(pPlayerId, pTeamId);
}

// Takes the lowest free seat, since the map is walked in ascending index order. With seats 0 -> 4,
// 1 -> -1 and 2 -> -1, player 7 skips seat 0, moves to child 1 of the parent and is stored as the
// holder of seat 1.
void PlayerCoordinator::MovePlayerToOutSeat(int pPlayerId, int pTeamId) {
  const bool aRed = pTeamId == kRedTeam;
  std::map<int, int>& aSeats = aRed ? mRedOutSeatInfo : mBlueOutSeatInfo;
  const SceneObject* aParent = (aRed ? mRedOutSpawnAreaParent : mBlueOutSpawnAreaParent).Get();
  int aSeat = -1;
  for (auto& [aIndex, aHolder] : aSeats) {
    if (aHolder != -1) continue;
    const SceneObject* aSeatObject = aParent ? aParent->GetChild(static_cast<std::size_t>(aIndex)) : nullptr;
    const PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
    if (aSeatObject && aPlayer && aPlayer->mPlayer)
      aPlayer->mPlayer->GetTransform().SetPosition(aSeatObject->GetTransform().Position());
    // The seat is marked taken even when the seat object or the body was missing and nothing was
    // moved.
    aHolder = pPlayerId;
    aSeat = aIndex;
    break;
  }
  // Every seat taken: the player stays where it was hit.
  EventLog::Write("out", {{"player", pPlayerId}, {"team", pTeamId}, {"seat", aSeat}});
}

void PlayerCoordinator::InSpawnPlayer(int pPlayerId, int pTeamId) {
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aPlayer) return;
  // A bot is switched on before it is moved; the human's controls come back in GetPlayerInArena,
  // after the body has been placed.
  if (pPlayerId != 0)
    SwitchBot(aPlayer->mBotMovement, true);
  GetPlayerInArena(pPlayerId, pTeamId, aPlayer->mPlayer, aPlayer->mPlayerMovement);
}

void PlayerCoordinator::GetPlayerInArena(int pPlayerId, int pTeamId, Ref<SceneObject> pPlayer,
                                         Ref<Tag_PlayerMovement> pMovement) {
  const bool aRed = pTeamId == kRedTeam;
  const std::vector<Ref<SceneObject>>& aPoints = aRed ? mRedSpawnArea : mBlueSpawnArea;
  int& aNext = aRed ? mRedSpawnIndex : mBlueSpawnIndex;
  if (aPoints.empty()) return;
  // Wraps the counter before use: with 3 points, a counter of 3 becomes 0 and the first point is
  // used again. The empty test above keeps this from dividing by zero.
  aNext %= static_cast<int>(aPoints.size());
  const int aIndex = aNext;
  SceneObject* aPoint = aPoints[static_cast<std::size_t>(aIndex)].Get();
  if (aPoint) {
    if (SceneObject* aBody = pPlayer.Get()) {
      aBody->GetTransform().SetPosition(aPoint->GetTransform().Position());
      // Each team faces the other half: Blue looks along +z, and Red is turned 180 degrees about y
      // to look along -z.
      aBody->GetTransform().SetEulerAngles(aRed ? Vec3{0, 180, 0} : Vec3{0, 0, 0});
    }
    if (aPoint->ChildCount() > 0) mFxRoutine = StartRoutine(FXRoutine(aPoint->GetChild(0), pPlayerId));
  }
  if (pPlayerId == PlayerStats::kHumanPlayerId) SwitchHumanControls(pMovement, true);
  // Advances even when the point's object is gone, so an empty entry uses up one turn and does not
  // block the rotation.
  aNext += 1;
  // The seat is found by its holder, not by team, and freed for the next player who goes out. A
  // player who found every seat taken matches nothing here.
  for (std::map<int, int>* aSeats : {&mBlueOutSeatInfo, &mRedOutSeatInfo}) {
    for (auto& [aSeat, aHolder] : *aSeats) {
      if (aHolder != pPlayerId) continue;
      aHolder = -1;
      break;
    }
  }
  EventLog::Write("in", {{"player", pPlayerId}, {"team", pTeamId}, {"spawn", aIndex}});
}

// The Ref is taken by value so that it lives in the coroutine's own frame across the wait; a
// reference to the caller's temporary would dangle.
Routine PlayerCoordinator::FXRoutine(Ref<SceneObject> pEffect, int pPlayerId) {
  SceneObject* aEffect = pEffect.Get();
  if (!aEffect) co_return;
  aEffect->SetActive(true);
  Ref<SceneObject> aPlayerFX = aEffect->Parent() ? aEffect->Parent()->FindChild(kPlayerFXName) : nullptr;
  // Only the human player's return shows this second effect, a sibling of the first under the same
  // spawn point.
  if (pPlayerId == 0) SetActive(aPlayerFX, true);
  co_await WaitSeconds(kSpawnFXSeconds);
  // Goes through the Refs, not the raw pointer from before the wait, since the scene may have
  // dropped the objects in the meantime.
  SetActive(pEffect, false);
  SetActive(aPlayerFX, false);
}

void PlayerCoordinator::AccessTutSteps(int pStep) {
  if (!mPractice) return;
  TutorialSteps* aTutorial = Hook<TutorialSteps>::Get();
  if (!aTutorial) return;
  const GameModeHandler* aModes = GameModeHandler::mInstance.Get();
  // A step passes while either the first-run tutorial is due or the power-use tutorial is pending.
  // Otherwise mNextTutStep keeps its earlier value.
  if (!FirstPlayDue() && !(aModes && aModes->mPowerUseTutorialActivate)) return;
  mNextTutStep = pStep;
  aTutorial->InitialTutSteps(pStep);
}

}  // namespace vx
