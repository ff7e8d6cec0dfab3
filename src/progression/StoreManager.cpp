/*
 * Keeps one catalogue of hats and arenas alive across scenes and puts the selected arena's texture
 * on the shared floor material. Awake settles which instance is kept, and Start then applies the
 * stored selection through CheckArena. Selection and ownership live in the player prefs rather
 * than in the object, so CheckArena looks the selected serial id up afresh on each call.
 * ChangeArena takes the player's level from the same prefs, so a new level has to be stored before
 * it is called.
 */
#include "progression/StoreManager.h"

#include <algorithm>
#include <string>

#include "platform/io/ComponentRegistry.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Scene.h"
#include "platform/store/SettingsStore.h"
#include "progression/PlayerPrefHandler.h"
#include "services/EventLog.h"

namespace vx {

VX_REGISTER_COMPONENT(StoreManager);

void StoreManager::AccessoryInfo::DescribeFields(FieldTable<AccessoryInfo>& pTable) {
  pTable.Field("mTitle", &AccessoryInfo::mTitle)
      .Field("mSerialId", &AccessoryInfo::mSerialId)
      .Field("mModel", &AccessoryInfo::mModel)
      .Field("mAccessoryType", &AccessoryInfo::mAccessoryType)
      .Field("mCost", &AccessoryInfo::mCost)
      .Field("mAchievementAccessory", &AccessoryInfo::mAchievementAccessory)
      .Field("mLocalPosition", &AccessoryInfo::mLocalPosition)
      .Field("mPicture", &AccessoryInfo::mPicture);
}

void StoreManager::AccessoryModelPosInfo::DescribeFields(FieldTable<AccessoryModelPosInfo>& pTable) {
  pTable.Field("mTitle", &AccessoryModelPosInfo::mTitle)
      .Field("mAccessoryType", &AccessoryModelPosInfo::mAccessoryType)
      .Field("mLocalPosition", &AccessoryModelPosInfo::mLocalPosition)
      .Field("mLocalRotation", &AccessoryModelPosInfo::mLocalRotation)
      .Field("mLocalScale", &AccessoryModelPosInfo::mLocalScale);
}

void StoreManager::ArenaInfo::DescribeFields(FieldTable<ArenaInfo>& pTable) {
  pTable.Field("mArenaName", &ArenaInfo::mArenaName)
      .Field("mSerialId", &ArenaInfo::mSerialId)
      .Field("mUnlockLevel", &ArenaInfo::mUnlockLevel)
      .Field("mDisplayPicture", &ArenaInfo::mDisplayPicture)
      .Field("mMainTexture", &ArenaInfo::mMainTexture)
      .Field("mAlternateMaterial", &ArenaInfo::mAlternateMaterial)
      .Field("mCost", &ArenaInfo::mCost)
      .Field("mUnlockable", &ArenaInfo::mUnlockable);
}

void StoreManager::DescribeFields(FieldTable<StoreManager>& pTable) {
  pTable.Field("mFloorMaterial", &StoreManager::mFloorMaterial)
      .Field("mLocalPositionInfo", &StoreManager::mLocalPositionInfo)
      .Field("mAccessoryInfo", &StoreManager::mAccessoryInfo)
      .Field("mArenaInfo", &StoreManager::mArenaInfo);
}

namespace {

constexpr int kTargetFrameRate = 60;

// Ownership key of one arena: the prefix followed by the serial id, so id 3 gives the prefix plus
// "3". TutorialManager joins the same prefix and "0" by hand for the first arena, so a change of
// format must be made in both places.
std::string Bought(int pSerialId) { return PlayerPrefHandler::mArenaBoughtPrefix + std::to_string(pSerialId); }

}  // namespace

// The copy each later scene brings is thrown away, so the first catalogue stays. That scene's
// court has just defined the shared floor material afresh, so the kept instance puts the selected
// arena back on it.
void StoreManager::Awake() {
  if (mInstance) {
    if (mInstance.Get() != this) {
      // Runs on the kept instance, with that instance's list and material, not this copy's.
      mInstance->CheckArena();
      Scene::Destroy(GetObject());
    }
    return;
  }
  mInstance = this;
  GetObject().DontDestroyOnLoad();
}

void StoreManager::Start() {
  // Only the registered instance goes on, so a duplicate that still gets here leaves the frame
  // rate and the floor alone.
  if (mInstance.Get() != this) return;
  mPlayerCoins = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerCoinPrefs);
  Screen::SetTargetFrameRate(kTargetFrameRate);
  CheckArena();
}

const StoreManager::ArenaInfo* StoreManager::FindArena(int pSerialId) const {
  const auto it = std::find_if(mArenaInfo.begin(), mArenaInfo.end(),
                               [pSerialId](const ArenaInfo& a) { return a.mSerialId == pSerialId; });
  // The pointer leads into mArenaInfo and holds only until that list is changed.
  return it == mArenaInfo.end() ? nullptr : &*it;
}

void StoreManager::CheckArena() {
  const ArenaInfo* aArena = FindArena(PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mArenaSelected));
  if (aArena && mFloorMaterial) mFloorMaterial->SetTexture(aArena->mMainTexture);
}

// Direct writes, not the guarded setters: a granted arena is kept in any game mode.
void StoreManager::ChangeArena() {
  const int aLevel = PlayerPrefHandler::GetPrefInt(PlayerPrefHandler::mPlayerLevel);
  // The level must match exactly, and list order decides between equals. With two unlockable,
  // unowned arenas at level 4, a call at level 4 grants the first and a second call grants the
  // other; an arena of level 3 is passed over.
  const auto it = std::find_if(mArenaInfo.begin(), mArenaInfo.end(), [aLevel](const ArenaInfo& a) {
    return a.mUnlockLevel == aLevel && a.mUnlockable && PlayerPrefHandler::GetPrefInt(Bought(a.mSerialId)) == 0;
  });
  if (it == mArenaInfo.end()) return;
  if (mFloorMaterial) mFloorMaterial->SetTexture(it->mMainTexture);
  // Owned and selected together, or neither.
  SettingsStore::Instance().SetAll({{Bought(it->mSerialId), int32_t{1}},
                                    {PlayerPrefHandler::mArenaSelected, int32_t{it->mSerialId}}});
  EventLog::Write("arena_grant", {{"arena", it->mSerialId}, {"level", aLevel}});
}

}  // namespace vx
