#include "core/PlayerStats.h"

#include <algorithm>

#include "ball/BallManagement.h"
#include "bots/BotDifficultySettings.h"
#include "bots/BotShooting.h"
#include "bots/VX_BotMovement.h"
#include "control/Tag_PlayerMovement.h"
#include "core/GameModeHandler.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerProperties.h"
#include "flow/PseudoNetworkScript.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/TextLabel3D.h"
#include "platform/runtime/Random.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "progression/StoreManager.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerStats);

namespace {

constexpr const char* kPlayerNameKey = "PlayerName";
constexpr const char* kNameLabel = "Name";
constexpr const char* kPointLabel = "Point";

TextLabel3D* LabelUnder(SceneObject& pAnchor, const char* pName) {
  SceneObject* aChild = pAnchor.FindChild(pName);
  return aChild ? aChild->GetComponent<TextLabel3D>() : nullptr;
}

}  // namespace

void PlayerStats::PlayerProfile::DescribeFields(FieldTable<PlayerProfile>& pTable) {
  pTable.Field("mName", &PlayerProfile::mName)
      .Field("mSpeed", &PlayerProfile::mSpeed)
      .Field("mPlayer", &PlayerProfile::mPlayer)
      .Field("mPlayerID", &PlayerProfile::mPlayerID)
      .Field("mTeam", &PlayerProfile::mTeam)
      .Field("mModel", &PlayerProfile::mModel)
      .Field("mTeamColor", &PlayerProfile::mTeamColor)
      .Field("mPlayerColor", &PlayerProfile::mPlayerColor)
      .Field("mPlayerPoints", &PlayerProfile::mPlayerPoints)
      .Field("mPlayerHitPoints", &PlayerProfile::mPlayerHitPoints)
      .Field("mPlayerKillPoints", &PlayerProfile::mPlayerKillPoints)
      .Field("mPlayerHolder", &PlayerProfile::mPlayerHolder)
      .Field("mPlayerHolding", &PlayerProfile::mPlayerHolding)
      .Field("mChasingBallId", &PlayerProfile::mChasingBallId)
      .Field("mHeadPlace", &PlayerProfile::mHeadPlace)
      .Field("mBallPowersActivated", &PlayerProfile::mBallPowersActivated)
      .Field("mBallPowerSelected", &PlayerProfile::mBallPowerSelected)
      .Field("mSecondaryBallPowerSelected", &PlayerProfile::mSecondaryBallPowerSelected)
      .Field("mPlayerPowersActivated", &PlayerProfile::mPlayerPowersActivated)
      .Field("mPlayerPowersSelected", &PlayerProfile::mPlayerPowersSelected)
      .Field("mSecondaryPlayerPowerSelected", &PlayerProfile::mSecondaryPlayerPowerSelected)
      .Field("mBallPowerCount", &PlayerProfile::mBallPowerCount)
      .Field("mSecBallPowerCount", &PlayerProfile::mSecBallPowerCount)
      .Field("mPlayerPowerCount", &PlayerProfile::mPlayerPowerCount)
      .Field("mSecPlayerPowerCount", &PlayerProfile::mSecPlayerPowerCount)
      .Field("mBallAttracting", &PlayerProfile::mBallAttracting);
}

void PlayerStats::DescribeFields(FieldTable<PlayerStats>& pTable) {
  pTable.Field("mBlueBotParent", &PlayerStats::mBlueBotParent)
      .Field("mRedBotParent", &PlayerStats::mRedBotParent)
      .Field("mBallManagement", &PlayerStats::mBallManagement)
      .Field("mPlayer", &PlayerStats::mPlayer)
      .Field("mNetworkBox", &PlayerStats::mNetworkBox)
      .Field("mPlayerProfiles", &PlayerStats::mPlayerProfiles)
      .Field("mBluePlayerNameDisplay", &PlayerStats::mBluePlayerNameDisplay)
      .Field("mRedPlayerNameDisplay", &PlayerStats::mRedPlayerNameDisplay)
      .Field("mBotDifficultySetting", &PlayerStats::mBotDifficultySetting)
      .Field("mPlayerCoordinator", &PlayerStats::mPlayerCoordinator)
      .Field("mCSVReader", &PlayerStats::mCSVReader)
      .Field("mBlueAttackArea", &PlayerStats::mBlueAttackArea)
      .Field("mBlueDefenceArea", &PlayerStats::mBlueDefenceArea)
      .Field("mRedAttackArea", &PlayerStats::mRedAttackArea)
      .Field("mRedDefenceArea", &PlayerStats::mRedDefenceArea);
}

PlayerStats::PlayerProfile* PlayerStats::Find(int pPlayerId) {
  PlayerStats* aRoster = mInstance.Get();
  if (!aRoster) return nullptr;
  const auto it = aRoster->mPlayerProfileAccessor.find(pPlayerId);
  return it == aRoster->mPlayerProfileAccessor.end() ? nullptr : it->second;
}

std::span<PlayerStats::PlayerProfile> PlayerStats::Profiles() {
  PlayerStats* aRoster = mInstance.Get();
  return aRoster ? std::span<PlayerProfile>(aRoster->mPlayerProfiles) : std::span<PlayerProfile>();
}

bool PlayerStats::InPlayScene() const {
  const PlayerCoordinator* aCoordinator = mPlayerCoordinator.Get();
  return aCoordinator && !aCoordinator->mPractice;
}

// Everything here runs at creation, so that every component that starts in this scene finds the
// finished profiles.
void PlayerStats::Awake() {
  if (!mInstance) mInstance = this;
  BotDifficultySettings* aDifficulty = mBotDifficultySetting.Get();
  const bool aPlay = InPlayScene();
  if (aPlay) {
    if (aDifficulty) aDifficulty->DecideLevel();
    InstantiatePlayers();
  }
  SetUpPlayerData();
  SetUpDictionary();
  if (aPlay && aDifficulty) aDifficulty->SettingDifficulty();
}

void PlayerStats::Start() {
  SetHairdo();
  if (InPlayScene()) {
    if (PowerHandler* aPowers = PowerHandler::mInstance.Get()) aPowers->InitializePlayerInfo();
    if (BotDifficultySettings* aDifficulty = mBotDifficultySetting.Get()) aDifficulty->SetBotPowers();
  }
  if (PseudoNetworkScript* aNetwork = mNetworkBox.Get()) aNetwork->ImitateFindingPlayers();
}

void PlayerStats::InstantiatePlayers() {
  mPlayerProfiles.clear();
  int aBlueBound = 0;
  int aRedBound = 0;
  if (const BotDifficultySettings* aDifficulty = mBotDifficultySetting.Get()) {
    const int aLevel = aDifficulty->mLastLevel;
    if (aLevel >= 0 && aLevel < static_cast<int>(aDifficulty->mBotLevels.size())) {
      aBlueBound = aDifficulty->mBotLevels[static_cast<std::size_t>(aLevel)].mBlueBotCount;
      aRedBound = aDifficulty->mBotLevels[static_cast<std::size_t>(aLevel)].mRedBotcount;
    }
  }
  aBlueBound = std::clamp(aBlueBound, kMinTeamBound, kMaxTeamBound);
  aRedBound = std::clamp(aRedBound, kMinTeamBound, kMaxTeamBound);
  // Both sizes are drawn in every mode, so the one-against-one mode uses the random source alike.
  int aBlueSize = Random::Range(kMinTeamSize, aBlueBound + 1);
  int aRedSize = Random::Range(kMinTeamSize, aRedBound + 1);
  if (GameModeHandler::mGameMode == GameModeHandler::GameMode::OneVOneMode) aBlueSize = aRedSize = 1;

  auto aAdd = [this](SceneObject* pBody) {
    PlayerProfile& aProfile = mPlayerProfiles.emplace_back();
    aProfile.mPlayer = pBody;
    if (pBody) pBody->SetActive(true);
  };
  // Child 0 of the Blue parent is never used: index 0 of Blue is the human player.
  for (int i = 0; i < aBlueSize; ++i) {
    SceneObject* aParent = mBlueBotParent.Get();
    aAdd(i == 0 ? mPlayer.Get() : (aParent ? aParent->GetChild(static_cast<std::size_t>(i)) : nullptr));
  }
  for (int i = 0; i < aRedSize; ++i) {
    SceneObject* aParent = mRedBotParent.Get();
    aAdd(aParent ? aParent->GetChild(static_cast<std::size_t>(i)) : nullptr);
  }
}

void PlayerStats::SetUpPlayerData() {
  CSVReader* aReader = mCSVReader ? mCSVReader.Get() : CSVReader::mInstance.Get();
  if (aReader) aReader->ReadData(0);
  const std::size_t aRowCount = aReader ? aReader->mDataAcquired.size() : 0;

  std::size_t aBlueTags = 0;
  std::size_t aRedTags = 0;
  for (PlayerProfile& aProfile : mPlayerProfiles) {
    SceneObject* aBody = aProfile.mPlayer.Get();
    if (!aBody) continue;
    if (const PlayerProperties* aProperties = aBody->GetComponent<PlayerProperties>()) {
      aProfile.mModel = aProperties->mModel;
      aProfile.mPlayerColor = aProperties->mPlayerColor;
      aProfile.mTeamColor = aProperties->mTeamColor;
      aProfile.mTeam = aProperties->mTeamId;
      aProfile.mPlayerID = aProperties->mPlayerId;
      aProfile.mHeadPlace = aProperties->mHeadPlace;
      aProfile.mPlayerPowersActivated = PlayerPowers::None;
      aProfile.mPlayerPowersSelected = PlayerPowers::None;
      aProfile.mBallPowersActivated = BallPowers::None;
      aProfile.mBallPowerSelected = BallPowers::None;
      if (aProfile.mPlayerID == 0) aProfile.mName = PlayerPrefHandler::GetPrefString(kPlayerNameKey);
    }

    // A player beyond its team's anchors gets no tag and, if a bot, no name.
    const bool aRed = aProfile.mTeam == kRedTeam;
    std::size_t& aTags = aRed ? aRedTags : aBlueTags;
    const std::vector<Ref<SceneObject>>& aAnchors = aRed ? mRedPlayerNameDisplay : mBluePlayerNameDisplay;
    if (aTags < aAnchors.size()) {
      if (SceneObject* aAnchor = aAnchors[aTags].Get()) {
        aAnchor->SetActive(true);
        TextLabel3D* aName = LabelUnder(*aAnchor, kNameLabel);
        TextLabel3D* aPoints = LabelUnder(*aAnchor, kPointLabel);
        // Drawn independently: two bots may share a name. The reader has already dropped the
        // line endings, so the field is the name as it is.
        if (aProfile.mPlayerID != 0 && aRowCount > 0)
          aProfile.mName = aReader->mDataAcquired[static_cast<std::size_t>(Random::Range(0, static_cast<int>(aRowCount)))][0];
        aProfile.mNameDisplay = aName;
        aProfile.mPointDisplay = aPoints;
        if (aName) aName->SetText(aProfile.mName);
      }
      ++aTags;
    }

    if (VX_BotMovement* aMovement = aBody->GetComponent<VX_BotMovement>()) aProfile.mBotMovement = aMovement;
    if (Tag_PlayerMovement* aMovement = aBody->GetComponent<Tag_PlayerMovement>()) aProfile.mPlayerMovement = aMovement;
    aProfile.mChasingBallId = -1;
    if (BotShooting* aShooting = aBody->GetComponent<BotShooting>()) aProfile.mBotShooting = aShooting;
  }
}

void PlayerStats::SetHairdo() {
  const StoreManager* aStore = StoreManager::mInstance.Get();
  if (!aStore) return;
  const int aHat = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerAccessory);
  const auto aEntry = std::find_if(aStore->mAccessoryInfo.begin(), aStore->mAccessoryInfo.end(),
                                   [aHat](const StoreManager::AccessoryInfo& a) { return a.mSerialId == aHat; });
  const auto aHuman = mPlayerProfileAccessor.find(0);
  if (aEntry == aStore->mAccessoryInfo.end() || aHuman == mPlayerProfileAccessor.end()) return;
  SceneObject* aHead = aHuman->second->mHeadPlace.Get();
  if (!aHead) return;
  for (std::size_t i = 0; i < aHead->ChildCount(); ++i) aHead->GetChild(i)->SetActive(false);
  if (!aEntry->mModel) return;
  SceneObject& aCopy = aEntry->mModel.Instantiate(GetScene(), aHead);
  const auto aPlace = std::find_if(aStore->mLocalPositionInfo.begin(), aStore->mLocalPositionInfo.end(),
                                   [](const StoreManager::AccessoryModelPosInfo& a) {
                                     return a.mAccessoryType == StoreManager::AccessoryType::Hat;
                                   });
  if (aPlace == aStore->mLocalPositionInfo.end()) return;
  Transform& aTransform = aCopy.GetTransform();
  aTransform.SetLocalPosition(aPlace->mLocalPosition);
  aTransform.SetLocalEulerAngles(aPlace->mLocalRotation);
  aTransform.SetLocalScale(aPlace->mLocalScale);
}

void PlayerStats::SetUpDictionary() {
  mPlayerProfileAccessor.clear();
  for (PlayerProfile& aProfile : mPlayerProfiles) mPlayerProfileAccessor.emplace(aProfile.mPlayerID, &aProfile);
}

}  // namespace vx
