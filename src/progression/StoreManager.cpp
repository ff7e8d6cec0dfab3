#include "progression/StoreManager.h"

#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(StoreManager);

void StoreManager::AccessoryInfo::DescribeFields(FieldTable<AccessoryInfo>& pTable) {
  pTable.Field("mTitle", &AccessoryInfo::mTitle)
      .Field("mSerialId", &AccessoryInfo::mSerialId)
      .Field("mModel", &AccessoryInfo::mModel)
      .Field("mAccessoryType", &AccessoryInfo::mAccessoryType)
      .Field("mCost", &AccessoryInfo::mCost)
      .Field("mAchievementAccessory", &AccessoryInfo::mAchievementAccessory)
      .Field("mLocalPosition", &AccessoryInfo::mLocalPosition);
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

void StoreManager::Awake() {
  if (!mInstance) mInstance = this;
}

}  // namespace vx
