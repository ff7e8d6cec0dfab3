#include "core/PlayerStats.h"

namespace vx {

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

void PlayerStats::Awake() {
  if (!mInstance) mInstance = this;
  SetUpDictionary();
}

void PlayerStats::SetUpDictionary() {
  mPlayerProfileAccessor.clear();
  for (PlayerProfile& aProfile : mPlayerProfiles) mPlayerProfileAccessor.emplace(aProfile.mPlayerID, &aProfile);
}

}  // namespace vx
