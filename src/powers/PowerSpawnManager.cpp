/*
 * Hands out random power cards and credits them to the saved counts. At start the powers known to
 * PowerHandler are put into two lists grouped by unlock level. SpawnDisplay later flattens the
 * groups that the player's level reaches, draws from that pool without repeats and sends both
 * kinds through one card-making lambda. The groups must be filled before SpawnDisplay runs,
 * otherwise both pools are empty and the panel is hidden.
 */
#include "powers/PowerSpawnManager.h"

#include <string>

#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powers/BallPowerParentScript.h"
#include "powers/PlayerPowerParentScript.h"
#include "powers/PowerHandler.h"
#include "progression/PlayerPrefHandler.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(PowerSpawnManager);

namespace {

template <class P>
void AddAtLevel(PowerSpawnManager::LevelPowers<P>& pMap, int pLevel, P pPower) {
  // A linear search is enough for a handful of levels; an unknown level opens a new group at the
  // end, so the groups are not sorted.
  for (auto& [aLevel, aList] : pMap)
    if (aLevel == pLevel) {
      aList.push_back(pPower);
      return;
    }
  pMap.push_back({pLevel, {pPower}});
}

template <class P>
std::vector<P> UnlockedBy(const PowerSpawnManager::LevelPowers<P>& pMap, int pLevel) {
  std::vector<P> aPool;
  // With groups for levels 1, 5 and 3 and a player at level 3, the groups 1 and 3 enter the pool
  // and 5 stays out.
  for (const auto& [aLevel, aList] : pMap)
    if (aLevel <= pLevel) aPool.insert(aPool.end(), aList.begin(), aList.end());
  return aPool;
}

/// Takes up to pCount distinct powers out of pPool, each at a uniformly drawn index.
template <class P>
std::vector<P> Draw(std::vector<P> pPool, int pCount) {
  std::vector<P> aDrawn;
  for (int i = 0; i < pCount && !pPool.empty(); ++i) {
    const auto aIndex = static_cast<std::size_t>(Random::Range(0, static_cast<int>(pPool.size())));
    aDrawn.push_back(pPool[aIndex]);
    // Removing the drawn power keeps it from coming up twice; the pool was taken by value, so the
    // caller's list is unaffected.
    pPool.erase(pPool.begin() + static_cast<std::ptrdiff_t>(aIndex));
  }
  return aDrawn;
}

}  // namespace

void PowerSpawnManager::DescribeFields(FieldTable<PowerSpawnManager>& pTable) {
  pTable.Field("mSpawnDisplayParent", &PowerSpawnManager::mSpawnDisplayParent)
      .Field("mCardDisplay", &PowerSpawnManager::mCardDisplay)
      .Field("mSpawnPanel", &PowerSpawnManager::mSpawnPanel)
      .Field("mBallCardCount", &PowerSpawnManager::mBallCardCount)
      .Field("mPlayerCardCount", &PowerSpawnManager::mPlayerCardCount);
}

void PowerSpawnManager::Awake() {
  if (!mInstance) mInstance = this;
}

void PowerSpawnManager::Start() { InitializeSpawnSystems(); }

void PowerSpawnManager::InitializeSpawnSystems() {
  // The groups are added to without being cleared, so this must run once per component; a second
  // run would list the powers twice and break the distinct draw.
  const PowerHandler* aPowers = PowerHandler::mInstance.Get();
  if (!aPowers) return;
  for (const auto& [aId, aPower] : aPowers->mBallPowers)
    if (aPower) AddAtLevel(mBallpowerInfo, aPower->mStoreInfo.mUnlockLevel, aId);
  for (const auto& [aId, aPower] : aPowers->mPlayerPowers)
    if (aPower) AddAtLevel(mPlayerPowerInfo, aPower->mStoreInfo.mUnlockLevel, aId);
}

void PowerSpawnManager::SpawnDisplay() {
  const int aLevel = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  // Both kinds are drawn before any card is made: the ball cards first, then the player cards.
  const std::vector<BallPowers> aBallCards = Draw(UnlockedBy(mBallpowerInfo, aLevel), mBallCardCount);
  const std::vector<PlayerPowers> aPlayerCards = Draw(UnlockedBy(mPlayerPowerInfo, aLevel), mPlayerCardCount);

  PlayerPrefHandler* aPrefs = PlayerPrefHandler::mInstance.Get();
  const PowerHandler* aPowers = PowerHandler::mInstance.Get();
  auto aMakeCard = [&](const std::string& pName, const std::string& pKey, const TexturePtr& pIcon,
                       const std::string& pDisplayName) {
    if (mCardDisplay) {
      SceneObject& aCard = mCardDisplay.Instantiate(GetScene(), mSpawnDisplayParent.Get());
      if (SceneObject* aIcon = aCard.FindChild("CardIcon"))
        if (Image* aPicture = aIcon->GetComponent<Image>()) aPicture->SetSprite(pIcon);
      if (SceneObject* aCaption = aCard.FindChild("CardName"))
        if (Text* aText = aCaption->GetComponent<Text>()) aText->SetText(pDisplayName);
      // Zero size hides the card during the tween's delay.
      aCard.GetTransform().SetLocalScale(Vec3::Zero());
      Tween::Scale(aCard, Vec3::One(), kCardGrowSeconds).SetDelay(kCardDelay).SetEase(Ease::OutBounce);
    }
    int aCount = PlayerPrefHandler::GetPrefInt(pKey);
    // Practice mode leaves the count as it was, and the event then carries the old number.
    // Otherwise a count of 2 is saved and logged as 3.
    if (aPrefs && !aPrefs->mIfPracticeMode) aPrefs->SetPrefInt(pKey, ++aCount);
    EventLog::Write("power_card", {{"power", pName}, {"count", aCount}});
  };
  for (BallPowers p : aBallCards) {
    const BallPowerParentScript* aPower = aPowers ? aPowers->GetBallPower(p) : nullptr;
    aMakeCard(EnumName(p), PowerHandler::CountKey(p), aPower ? aPower->mStoreInfo.mPowerIcon : nullptr,
              aPower ? aPower->mStoreInfo.mDisplayname : "");
  }
  for (PlayerPowers p : aPlayerCards) {
    const PlayerPowerParentScript* aPower = aPowers ? aPowers->GetPlayerPower(p) : nullptr;
    aMakeCard(EnumName(p), PowerHandler::CountKey(p), aPower ? aPower->mStoreInfo.mPowerIcon : nullptr,
              aPower ? aPower->mStoreInfo.mDisplayname : "");
  }
  if (aBallCards.empty() && aPlayerCards.empty())
    if (SceneObject* aPanel = mSpawnPanel.Get()) aPanel->SetActive(false);
}

}  // namespace vx
