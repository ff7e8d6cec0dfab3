/*
 * Builds the match roster and hands out its records. In the play scene Awake draws the team sizes
 * and picks the bodies; in both scenes it then fills each profile from its body and indexes the
 * profiles by id. Start follows with the hat, the powers and the matchmaking imitation, which rely
 * on finished profiles. The id map and the results of Find and Profiles point into
 * mPlayerProfiles, so resizing that list means rebuilding the map and dropping old pointers. Work
 * that belongs to higher rooms goes through the MatchAssembly hook and is skipped when none is
 * offered.
 */
#include "core/PlayerStats.h"

#include <algorithm>
#include <tuple>

#include "core/GameModeHandler.h"
#include "core/Hook.h"
#include "core/PlayerCoordinator.h"
#include "core/PlayerProperties.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/TextLabel3D.h"
#include "platform/runtime/Random.h"
#include "progression/PlayerPrefHandler.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerStats);

namespace {

constexpr const char* kPlayerNameKey = "PlayerName";
constexpr const char* kNameLabel = "Name";
constexpr const char* kPointLabel = "Point";

// Null when the anchor has no child of that name or the child carries no text label, so callers
// must test the result.
TextLabel3D* LabelUnder(SceneObject& pAnchor, const char* pName) {
  SceneObject* aChild = pAnchor.FindChild(pName);
  return aChild ? aChild->GetComponent<TextLabel3D>() : nullptr;
}

}  // namespace

// mPlayer has to be listed for the practice scene: its profiles are not rebuilt, and
// SetUpPlayerData skips a profile without a body.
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

// The id map is left out because it holds pointers into the list; SetUpDictionary derives it.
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
  // Uses find, not the index operator, which would add a null entry for an unknown id.
  const auto it = aRoster->mPlayerProfileAccessor.find(pPlayerId);
  return it == aRoster->mPlayerProfileAccessor.end() ? nullptr : it->second;
}

std::span<PlayerStats::PlayerProfile> PlayerStats::Profiles() {
  PlayerStats* aRoster = mInstance.Get();
  return aRoster ? std::span<PlayerProfile>(aRoster->mPlayerProfiles) : std::span<PlayerProfile>();
}

// A roster without a coordinator counts as outside the play scene, so its listed profiles are kept
// and no teams are drawn.
bool PlayerStats::InPlayScene() const {
  const PlayerCoordinator* aCoordinator = mPlayerCoordinator.Get();
  return aCoordinator && !aCoordinator->mPractice;
}

// Everything here runs at creation, so that every component that starts in this scene finds the
// finished profiles.
void PlayerStats::Awake() {
  if (!mInstance) mInstance = this;
  MatchAssembly* aAssembly = Hook<MatchAssembly>::Get();
  Component* aDifficulty = mBotDifficultySetting.Get();
  const bool aPlay = InPlayScene();
  if (aPlay) {
    // The level must be decided first, because InstantiatePlayers asks for the team bounds that
    // follow from it.
    if (aAssembly && aDifficulty) aAssembly->DecideLevel(aDifficulty);
    InstantiatePlayers();
  }
  // Must run before SetUpDictionary. Freshly drawn profiles all have id 0 until their bodies are
  // read, and the map would keep only the first of them.
  SetUpPlayerData();
  SetUpDictionary();
  // Waits until ids, body links and the map are in place, so the difficulty can be applied to
  // complete profiles.
  if (aPlay && aAssembly && aDifficulty) aAssembly->SettingDifficulty(aDifficulty);
}

void PlayerStats::Start() {
  SetHairdo();
  MatchAssembly* aAssembly = Hook<MatchAssembly>::Get();
  if (!aAssembly) return;
  if (InPlayScene()) aAssembly->GivePowers(mBotDifficultySetting.Get());
  if (Component* aNetwork = mNetworkBox.Get()) aAssembly->StartImitation(aNetwork);
}

void PlayerStats::InstantiatePlayers() {
  mPlayerProfiles.clear();
  int aBlueBound = 0;
  int aRedBound = 0;
  // Without an assembly both bounds stay 0, and the clamp below raises them to 3.
  if (const MatchAssembly* aAssembly = Hook<MatchAssembly>::Get())
    std::tie(aBlueBound, aRedBound) = aAssembly->LevelTeamBounds(mBotDifficultySetting.Get());
  // Limits the bounds to 3 through 5: a bound of 0 becomes 3 and one of 7 becomes 5.
  aBlueBound = std::clamp(aBlueBound, kMinTeamBound, kMaxTeamBound);
  aRedBound = std::clamp(aRedBound, kMinTeamBound, kMaxTeamBound);
  // Both sizes are drawn in every mode, so the one-against-one mode uses the random source alike.
  int aBlueSize = Random::Range(kMinTeamSize, aBlueBound + 1);
  // The upper end is exclusive, hence the + 1: a bound of 3 gives 2 or 3 players, a bound of 5
  // gives 2 to 5. Blue's size includes the human player.
  int aRedSize = Random::Range(kMinTeamSize, aRedBound + 1);
  if (GameModeHandler::mGameMode == GameModeHandler::GameMode::OneVOneMode) aBlueSize = aRedSize = 1;

  auto aAdd = [this](SceneObject* pBody) {
    // This reference is good only until the next emplace_back, which may move the records. That is
    // harmless here, since the id map is built after the list is complete.
    PlayerProfile& aProfile = mPlayerProfiles.emplace_back();
    aProfile.mPlayer = pBody;
    if (pBody) pBody->SetActive(true);
  };
  // Child 0 of the Blue parent is never used: index 0 of Blue is the human player.
  for (int i = 0; i < aBlueSize; ++i) {
    SceneObject* aParent = mBlueBotParent.Get();
    // With a Blue size of 3 the list gets the human player, then children 1 and 2.
    aAdd(i == 0 ? mPlayer.Get() : (aParent ? aParent->GetChild(static_cast<std::size_t>(i)) : nullptr));
  }
  for (int i = 0; i < aRedSize; ++i) {
    SceneObject* aParent = mRedBotParent.Get();
    // Red has no human player, so its children are used from 0: a size of 3 takes children 0, 1
    // and 2.
    aAdd(aParent ? aParent->GetChild(static_cast<std::size_t>(i)) : nullptr);
  }
}

void PlayerStats::SetUpPlayerData() {
  // The reader linked in the scene is preferred, with the shared instance as the fallback. With
  // neither, the row count is 0 and bots keep the names they have.
  CSVReader* aReader = mCSVReader ? mCSVReader.Get() : CSVReader::mInstance.Get();
  if (aReader) aReader->ReadData(0);
  const std::size_t aRowCount = aReader ? aReader->mDataAcquired.size() : 0;

  std::size_t aBlueTags = 0;
  std::size_t aRedTags = 0;
  for (PlayerProfile& aProfile : mPlayerProfiles) {
    SceneObject* aBody = aProfile.mPlayer.Get();
    // A profile without a body is passed over whole: it keeps its id and team, takes no name tag
    // and is not linked.
    if (!aBody) continue;
    if (const PlayerProperties* aProperties = aBody->GetComponent<PlayerProperties>()) {
      aProfile.mModel = aProperties->mModel;
      aProfile.mPlayerColor = aProperties->mPlayerColor;
      aProfile.mTeamColor = aProperties->mTeamColor;
      aProfile.mTeam = aProperties->mTeamId;
      aProfile.mPlayerID = aProperties->mPlayerId;
      aProfile.mHeadPlace = aProperties->mHeadPlace;
      // Clears powers a scene may have listed. In the play scene GivePowers follows in Start,
      // after this reset.
      aProfile.mPlayerPowersActivated = PlayerPowers::None;
      aProfile.mPlayerPowersSelected = PlayerPowers::None;
      aProfile.mBallPowersActivated = BallPowers::None;
      aProfile.mBallPowerSelected = BallPowers::None;
      if (aProfile.mPlayerID == 0) aProfile.mName = PlayerPrefHandler::GetPrefString(kPlayerNameKey);
    }

    // A player beyond its team's anchors gets no tag and, if a bot, no name.
    const bool aRed = aProfile.mTeam == kRedTeam;
    // Each team counts its own tags. For the order Blue, Red, Red the players get Blue anchor 0,
    // Red anchor 0 and Red anchor 1.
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
      // Counts the slot even when its anchor object is missing, so later teammates still get the
      // anchor of their own position.
      ++aTags;
    }

    // A new profile starts with 0 here, which would read as chasing ball 0; -1 means no ball.
    aProfile.mChasingBallId = -1;
    if (const MatchAssembly* aAssembly = Hook<MatchAssembly>::Get()) aAssembly->LinkBody(*aBody, aProfile);
  }
}

void PlayerStats::SetHairdo() {
  // Needs the map from Awake. No hat is fitted when the human player or its head place is missing.
  const auto aHuman = mPlayerProfileAccessor.find(kHumanPlayerId);
  SceneObject* aHead = aHuman == mPlayerProfileAccessor.end() ? nullptr : aHuman->second->mHeadPlace.Get();
  if (MatchAssembly* aAssembly = Hook<MatchAssembly>::Get(); aAssembly && aHead) aAssembly->FitHat(*aHead);
}

void PlayerStats::SetUpDictionary() {
  // Has to run again whenever the list is rebuilt, since the old pointers would dangle.
  mPlayerProfileAccessor.clear();
  // On a repeated id emplace keeps the first profile. A drawn profile without a body still has id
  // 0, but the human player stands at index 0 and so keeps that entry.
  for (PlayerProfile& aProfile : mPlayerProfiles) mPlayerProfileAccessor.emplace(aProfile.mPlayerID, &aProfile);
}

}  // namespace vx
