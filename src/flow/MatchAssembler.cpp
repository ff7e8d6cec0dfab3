/*
 * Carries out the steps of assembling a match on objects the caller hands over as plain Component
 * pointers or scene objects. The difficulty and matchmaking components are cast to their real
 * types here, and a null or a component of another type turns the step into a no-op. The assembler
 * keeps no state: level and team sizes are read from the difficulty component, and links are
 * written into the caller's profile.
 */
#include "flow/MatchAssembler.h"

#include <algorithm>

#include "bots/BotDifficultySettings.h"
#include "bots/BotShooting.h"
#include "bots/VX_BotMovement.h"
#include "control/Tag_PlayerMovement.h"
#include "core/Hook.h"
#include "flow/PseudoNetworkScript.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "progression/StoreManager.h"

namespace vx {

namespace {

MatchAssembler sAssembler;
// Must stay below sAssembler: objects in one source file are constructed in order of declaration,
// so the assembler exists before it is offered.
const HookOffer<MatchAssembly> kOffer{sAssembler};

BotDifficultySettings* DifficultyOf(Component* pComponent) { return dynamic_cast<BotDifficultySettings*>(pComponent); }

}  // namespace

void MatchAssembler::DecideLevel(Component* pDifficulty) {
  if (BotDifficultySettings* aDifficulty = DifficultyOf(pDifficulty)) aDifficulty->DecideLevel();
}

// Returns the blue count, then the red. A last level outside the list gives {0, 0}, the same
// answer as for no difficulty component at all.
std::pair<int, int> MatchAssembler::LevelTeamBounds(const Component* pDifficulty) const {
  const auto* aDifficulty = dynamic_cast<const BotDifficultySettings*>(pDifficulty);
  if (!aDifficulty) return {0, 0};
  const int aLevel = aDifficulty->mLastLevel;
  if (aLevel < 0 || aLevel >= static_cast<int>(aDifficulty->mBotLevels.size())) return {0, 0};
  const BotDifficultySettings::BotLevel& aRow = aDifficulty->mBotLevels[static_cast<std::size_t>(aLevel)];
  return {aRow.mBlueBotCount, aRow.mRedBotcount};
}

// Writes only the links whose component is on the body; a profile's other links keep what they
// held.
void MatchAssembler::LinkBody(SceneObject& pBody, PlayerStats::PlayerProfile& pProfile) const {
  if (VX_BotMovement* aMovement = pBody.GetComponent<VX_BotMovement>()) pProfile.mBotMovement = aMovement;
  if (Tag_PlayerMovement* aMovement = pBody.GetComponent<Tag_PlayerMovement>()) pProfile.mPlayerMovement = aMovement;
  if (BotShooting* aShooting = pBody.GetComponent<BotShooting>()) pProfile.mBotShooting = aShooting;
}

void MatchAssembler::SettingDifficulty(Component* pDifficulty) {
  if (BotDifficultySettings* aDifficulty = DifficultyOf(pDifficulty)) aDifficulty->SettingDifficulty();
}

void MatchAssembler::FitHat(SceneObject& pHeadPlace) {
  const StoreManager* aStore = StoreManager::mInstance.Get();
  if (!aStore) return;
  const int aHat = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerAccessory);
  const auto aEntry = std::find_if(aStore->mAccessoryInfo.begin(), aStore->mAccessoryInfo.end(),
                                   [aHat](const StoreManager::AccessoryInfo& a) { return a.mSerialId == aHat; });
  // An id the store does not list leaves the present hat alone.
  if (aEntry == aStore->mAccessoryInfo.end()) return;
  // Hiding comes before the model check, so an entry without a model means a bare head. It also
  // comes before the copy is made, so the new hat is not hidden with the old ones, which stay as
  // inactive children.
  for (std::size_t i = 0; i < pHeadPlace.ChildCount(); ++i) pHeadPlace.GetChild(i)->SetActive(false);
  if (!aEntry->mModel) return;
  SceneObject& aCopy = aEntry->mModel.Instantiate(pHeadPlace.GetScene(), &pHeadPlace);
  const auto aPlace = std::find_if(aStore->mLocalPositionInfo.begin(), aStore->mLocalPositionInfo.end(),
                                   [](const StoreManager::AccessoryModelPosInfo& a) {
                                     return a.mAccessoryType == StoreManager::AccessoryType::Hat;
                                   });
  // Without a placement row for hats the copy keeps the transform it was instantiated with.
  if (aPlace == aStore->mLocalPositionInfo.end()) return;
  Transform& aTransform = aCopy.GetTransform();
  aTransform.SetLocalPosition(aPlace->mLocalPosition);
  aTransform.SetLocalEulerAngles(aPlace->mLocalRotation);
  aTransform.SetLocalScale(aPlace->mLocalScale);
}

void MatchAssembler::GivePowers(Component* pDifficulty) {
  if (PowerHandler* aPowers = PowerHandler::mInstance.Get()) aPowers->InitializePlayerInfo();
  if (BotDifficultySettings* aDifficulty = DifficultyOf(pDifficulty)) aDifficulty->SetBotPowers();
}

void MatchAssembler::StartImitation(Component* pNetworkBox) {
  if (auto* aNetwork = dynamic_cast<PseudoNetworkScript*>(pNetworkBox)) aNetwork->ImitateFindingPlayers();
}

}  // namespace vx
