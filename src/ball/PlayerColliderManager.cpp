/*
 * Player contacts arrive with a function id that selects the action, and the action checks the
 * ball and player records before changing them. Taking a ball fills the player's holding fields,
 * then hands the carrying to BallManagement; throwing clears them, then hands over the launch. A
 * hit runs from HandleDamage through the thrower's credit, the ball, the score and finally the
 * seat. The PlayerStats and BallTable records are the shared state, while bots, powers and screens
 * are reached through hooks that may be absent.
 */
#include "ball/PlayerColliderManager.h"

#include <string>

#include "ball/BallColliderHandler.h"
#include "ball/BallPlayHooks.h"
#include "core/GameEventManager.h"
#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/PlayerCoordinator.h"
#include "core/Wiring.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ClipPlayer.h"
#include "platform/render/TextLabel3D.h"
#include "platform/ui/Text.h"
#include "powers/AudioManager.h"
#include "powers/FXManager.h"
#include "progression/PlayerPrefHandler.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerColliderManager);

namespace {

constexpr const char* kSeatedClip = "sit_idle@loop";
/// The hit player's body turns to face the court from its seat.
constexpr Vec3 kSeatedBodyRotation{0, -270, 0};

bool InPractice() { return GameModeHandler::mGameMode == GameModeHandler::GameMode::PracticeMode; }

/// A player who is out sits the rest of the round out: no taking, drawing in or throwing.
bool IsOut(int pPlayerId) {
  const PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get();
  return aCoordinator && aCoordinator->IsOut(pPlayerId);
}

void ShowPoints(const Ref<TextLabel3D>& pLabel, int pPoints) {
  if (TextLabel3D* aLabel = pLabel.Get()) aLabel->SetText(std::to_string(pPoints));
}

}  // namespace

void PlayerColliderManager::Awake() {
  if (!mInstance) mInstance = this;
}

// Null both for a collider that belongs to no ball and for an id the table does not know, so
// callers need a single test.
BallProfile* PlayerColliderManager::FindBall(const Collider& pCollider) {
  const BallColliderHandler* aHandler = BallColliderHandler::Of(pCollider);
  return aHandler ? BallTable::Find(aHandler->mBallId) : nullptr;
}

void PlayerColliderManager::HandleCollision(int pPlayerId, const Collision& pCollision, CollisionFunctionId pFunctionId) {
  if (pFunctionId == CollisionFunctionId::HandleDamage) HandleDamage(pPlayerId, pCollision);
}

// PlayerCollisionHandler calls this on every step a collider stays inside, not just on entry, so
// the actions must bear repetition: HoldBall and PlayerAttractsBall refuse a player who is already
// holding, while PlayerClaimsBall raises its event each time.
void PlayerColliderManager::HandleTriggerEnter(int pPlayerId, Collider& pCollider, TriggerFunctionId pFunctionId) {
  switch (pFunctionId) {
    case TriggerFunctionId::HoldBall: HoldBall(pPlayerId, pCollider); break;
    case TriggerFunctionId::ClaimBall: PlayerClaimsBall(pPlayerId, pCollider); break;
    case TriggerFunctionId::AttractBall: PlayerAttractsBall(pPlayerId, pCollider); break;
    case TriggerFunctionId::None: break;
  }
}

void PlayerColliderManager::HandleTriggerExit(int pPlayerId, Collider& pCollider, TriggerFunctionId pFunctionId) {
  if (pFunctionId == TriggerFunctionId::ClaimBall) PlayerLeavesBall(pPlayerId, pCollider);
}

void PlayerColliderManager::PlayerClaimsBall(int pPlayerId, Collider& pCollider) {
  if (const BallColliderHandler* aBall = BallColliderHandler::Of(pCollider))
    GameEventManager::ClaimingBall(pPlayerId, aBall->mBallId);
}

void PlayerColliderManager::PlayerLeavesBall(int pPlayerId, Collider& pCollider) {
  if (const BallColliderHandler* aBall = BallColliderHandler::Of(pCollider))
    GameEventManager::LeavingBall(pPlayerId, aBall->mBallId);
}

void PlayerColliderManager::HoldBall(int pPlayerId, Collider& pCollider) {
  BallProfile* aBall = FindBall(pCollider);
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aBall || !aPlayer || aBall->mLethalMode || aPlayer->mPlayerHolding || IsOut(pPlayerId)) return;
  // A ball another player holds stays with that player: taking it would leave the ball following
  // its first holder while the taker's profile claims it.
  if (aBall->mBallHeld) return;
  // Speed left from rolling or being drawn in is removed before the carrying starts.
  if (RigidBody* aBody = aBall->mBallBody.Get()) aBody->SetVelocity(Vec3::Zero());
  aPlayer->mPlayerHolder = true;
  aPlayer->mPlayerHolding = true;
  aPlayer->mBallAttracting = false;
  aPlayer->mHeldBall = aBall;
  aPlayer->mChasingBallId = -1;
  CheckForOtherHolders(aBall->mBallID, pPlayerId);
  if (BallManagement* aBalls = BallManagement::mInstance.Get())
    aBalls->StartHoldingBall(aBall->mBallID, pPlayerId);
  else
    ReportMissing(*this, "BallManagement in the scene", "a ball taken is not carried");
  // A bot is told last, once its profile names the ball and the carrying has been requested,
  // because BotTookBall starts its delayed throw.
  if (pPlayerId == PlayerStats::kHumanPlayerId) return;
  if (BotOrders* aBots = Hook<BotOrders>::Get()) aBots->BotTookBall(pPlayerId);
}

void PlayerColliderManager::CheckForOtherHolders(int pBallId, int pHolderId) {
  if (!BallTable::Find(pBallId)) return;
  for (PlayerProfile& aOther : PlayerStats::Profiles()) {
    // Only leftover links are cleared: when player 3 takes ball 2, any other profile still linked
    // to ball 2 loses its holding fields, and player 3 is skipped.
    if (aOther.mHeldBall.Id() != pBallId || aOther.mPlayerID == pHolderId) continue;
    aOther.mHeldBall = nullptr;
    aOther.mPlayerHolder = false;
    aOther.mPlayerHolding = false;
    // The waiting throw was meant for the ball just given up; left running, it could go off with a
    // ball taken later.
    if (BotOrders* aBots = Hook<BotOrders>::Get()) aBots->StopBotThrow(aOther.mPlayerID);
  }
}

void PlayerColliderManager::PlayerAttractsBall(int pPlayerId, Collider& pCollider) {
  const PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  // A player with one ball already on its way asks for no other. Whether the ball itself is free
  // is left to StartAttractingBall.
  if (!aPlayer || aPlayer->mPlayerHolding || aPlayer->mBallAttracting || IsOut(pPlayerId)) return;
  const BallColliderHandler* aBall = BallColliderHandler::Of(pCollider);
  if (!aBall) return;
  if (BallManagement* aBalls = BallManagement::mInstance.Get()) aBalls->StartAttractingBall(pPlayerId, aBall->mBallId);
}

void PlayerColliderManager::ThrowPlayerBall(int pPlayerId, Vec3 pThrowDirection, Vec3 pTargetPos) {
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aPlayer || !aPlayer->mHeldBall || IsOut(pPlayerId)) return;
  // The id is copied first because the link is cleared before the launch needs it. With the link
  // gone, a repeated call returns at the check above instead of throwing twice.
  const int aBallId = aPlayer->mHeldBall->mBallID;
  aPlayer->mPlayerHolding = false;
  aPlayer->mHeldBall = nullptr;
  aPlayer->mBallAttracting = false;
  if (pPlayerId != PlayerStats::kHumanPlayerId)
    if (BotOrders* aBots = Hook<BotOrders>::Get()) aBots->BotThrew(pPlayerId);
  Vec3 aDirection = pThrowDirection;
  if (BallPowerRules* aPowers = Hook<BallPowerRules>::Get()) {
    const Vec3 aFrom = aPlayer->mPlayer ? aPlayer->mPlayer->GetTransform().Position() : Vec3{};
    const Vec3 aCustom = aPowers->CustomDirection(aPlayer->mBallPowersActivated, aFrom, pTargetPos, aBallId, aPlayer->mTeam);
    // Exactly zero means the power sets no direction. For a throw along (0, 0, 1), a result of (0,
    // 0, 0) keeps it, while (0.6, 0, 0.8) replaces it.
    if (!(aCustom == Vec3::Zero())) aDirection = aCustom;
  }
  if (BallManagement* aBalls = BallManagement::mInstance.Get())
    aBalls->ThrowBall(aBallId, aDirection, aPlayer->mBallPowersActivated);
  else
    ReportMissing(*this, "BallManagement in the scene", "throws launch nothing");
}

void PlayerColliderManager::HandleDamage(int pPlayerId, const Collision& pCollision) {
  BallProfile* aBall = pCollision.mCollider ? FindBall(*pCollision.mCollider) : nullptr;
  PlayerProfile* aPlayer = PlayerStats::Find(pPlayerId);
  if (!aBall || !aPlayer) return;
  // Only a ball that has crossed the net towards this player's team (and is still lethal) names a
  // lethal team; its lethal flag is not asked.
  if (aBall->mHoldingPlayerIndex == pPlayerId || aBall->mLethalTeam != aPlayer->mTeam) return;
  // A player already out (two balls in one step, or a stray ball reaching the seats) is not hit
  // again: the ball only bounces off, harmless.
  if (IsOut(pPlayerId)) {
    if (BallManagement* aBalls = BallManagement::mInstance.Get()) aBalls->MakeHarmless(aBall->mBallID, pCollision);
    return;
  }
  EventLog::Write("hit", {{"thrower", aBall->mHoldingPlayerIndex}, {"player", pPlayerId}, {"ball", aBall->mBallID}});
  aPlayer->mBallAttracting = false;
  // The thrower is read from the ball's profile before BallManagement makes the ball harmless, so
  // the credit does not depend on what that call leaves there.
  HoldingPlayerProcedures(pPlayerId, *aBall, *aPlayer);
  if (BallManagement* aBalls = BallManagement::mInstance.Get()) aBalls->HandleDamage(aBall->mBallID, pPlayerId);
  if (FXManager* aFx = FXManager::mInstance.Get()) {
    // The position is taken while the player still stands where it was hit, before
    // HitPlayerProcedures reports it out. Without a body object the effect appears at the origin.
    const Vec3 aAt = aPlayer->mPlayer ? aPlayer->mPlayer->GetTransform().Position() : Vec3{};
    aFx->SpawnDeathFX(aPlayer->mTeam, aAt, pPlayerId);
  }
  InterfaceEffects(*aPlayer);
  HitPlayerProcedures(pPlayerId, *aPlayer);
}

void PlayerColliderManager::HoldingPlayerProcedures(int pPlayerId, BallProfile& aBallProfile,
                                                    PlayerProfile& aHitPlayerProfile) {
  const int aThrowerId = aBallProfile.mHoldingPlayerIndex;
  // With no thrower on record only the credit is skipped; HandleDamage carries on and the hit
  // still scores for the team.
  if (aThrowerId < 0) return;
  PlayerProfile* aThrower = PlayerStats::Find(aThrowerId);
  if (!aThrower) return;
  aThrower->mPlayerPoints += 1;
  aThrower->mPlayerKillPoints += 1;
  ScoreBoard* aBoard = Hook<ScoreBoard>::Get();
  if (aThrowerId == PlayerStats::kHumanPlayerId && aBoard) aBoard->ShowHumanPoints(aThrower->mPlayerPoints);
  if (!InPractice()) {
    // The hit player's point has not been taken off yet. With the thrower at 2 and the hit player
    // at 0, the labels read 3 and 0 here, and InterfaceEffects then rewrites the second as -1.
    ShowPoints(aHitPlayerProfile.mPointDisplay, aHitPlayerProfile.mPlayerPoints);
    ShowPoints(aThrower->mPointDisplay, aThrower->mPlayerPoints);
  }
  PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get();
  if (!aPrefs) return;
  // Being hit is tested first: player 0 struck passes true, player 0 scoring passes false, and a
  // hit between two others updates nothing.
  if (pPlayerId == 0) {
    aPrefs->SetUpKillDeathRatio(true);
  } else if (aThrowerId == 0) {
    aPrefs->SetUpKillDeathRatio(false);
  }
}

void PlayerColliderManager::InterfaceEffects(PlayerProfile& aHitPlayerProfile) {
  ScoreBoard* aBoard = Hook<ScoreBoard>::Get();
  const bool aRedHit = aHitPlayerProfile.mTeam == PlayerStats::kRedTeam;
  // The point goes to the side that was not hit: a red player struck gives it to blue, and any
  // other team's player gives it to red.
  if (aBoard) aBoard->AddTeamPoint(aRedHit ? PlayerStats::kBlueTeam : PlayerStats::kRedTeam);
  AudioManager::Play(aRedHit ? AudioManager::SoundId::MiniCheer : AudioManager::SoundId::Boo);
  aHitPlayerProfile.mPlayerPoints -= 1;
  aHitPlayerProfile.mPlayerHitPoints += 1;
  if (!InPractice()) ShowPoints(aHitPlayerProfile.mPointDisplay, aHitPlayerProfile.mPlayerPoints);
  if (!aBoard) return;
  // The count shown is the human player's whoever was struck, so a hit on a bot writes the same
  // number again.
  if (const PlayerProfile* aHuman = PlayerStats::Find(PlayerStats::kHumanPlayerId)) aBoard->ShowHumanHits(aHuman->mPlayerHitPoints);
  aBoard->UpdatePlayerPoints();
}

void PlayerColliderManager::HitPlayerProcedures(int pPlayerId, PlayerProfile& aHitPlayerProfile) {
  if (SceneObject* aModel = aHitPlayerProfile.mModel.Get()) {
    if (ClipPlayer* aClips = aModel->GetComponentInChildren<ClipPlayer>(true)) aClips->Play(kSeatedClip);
    // The model's own turn is removed so that it does not add to the body rotation set next.
    aModel->GetTransform().SetLocalRotation(Quat::Identity());
  }
  if (SceneObject* aBody = aHitPlayerProfile.mPlayer.Get()) aBody->GetTransform().SetLocalEulerAngles(kSeatedBodyRotation);
  if (BotOrders* aBots = Hook<BotOrders>::Get()) aBots->StopBotThrow(pPlayerId);
  // The coordinator is called while the holding fields still name the ball, so it can see what the
  // player held; they are cleared only afterwards.
  if (PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get())
    aCoordinator->OnPlayerOut(pPlayerId, aHitPlayerProfile.mTeam);
  else
    ReportMissing(*this, "PlayerCoordinator in the scene", "hit players are not sent out");
  aHitPlayerProfile.mPlayerHolder = false;
  aHitPlayerProfile.mPlayerHolding = false;
  aHitPlayerProfile.mHeldBall = nullptr;
  GameModeHandler::GetGameOverfor1v1();
  // Bringing players back comes last. Any earlier, the seated pose and the cleared fields would be
  // applied to a player who had already returned.
  if (GameModeHandler::GetRespawnCondition())
    if (PlayerCoordinator* aCoordinator = PlayerCoordinator::mInstance.Get()) aCoordinator->ReSpawnAllPlayers();
}

}  // namespace vx
