#pragma once
// StoreManager: the catalogue of hats and arenas and the placement of hat models. So far it holds
// only the hat catalogue and placements that the roster reads; arenas and the rest are still to come.
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class StoreManager : public Component {
 public:
  enum class AccessoryType { Hat = 0 };

  /// One hat. mSerialId equals its position in mAccessoryInfo.
  struct AccessoryInfo {
    std::string mTitle;
    int mSerialId = 0;
    /// The hat model placed on the player's head.
    TemplateRef mModel;
    AccessoryType mAccessoryType = AccessoryType::Hat;
    int mCost = 0;
    bool mAchievementAccessory = false;
    Vec3 mLocalPosition;

    static void DescribeFields(FieldTable<AccessoryInfo>& pTable);
  };

  /// Where models of one kind of accessory sit, relative to the head place.
  struct AccessoryModelPosInfo {
    std::string mTitle;
    AccessoryType mAccessoryType = AccessoryType::Hat;
    Vec3 mLocalPosition;
    /// Euler angles, degrees.
    Vec3 mLocalRotation;
    Vec3 mLocalScale = Vec3::One();

    static void DescribeFields(FieldTable<AccessoryModelPosInfo>& pTable);
  };

  static inline Ref<StoreManager> mInstance;

  std::vector<AccessoryModelPosInfo> mLocalPositionInfo;
  std::vector<AccessoryInfo> mAccessoryInfo;

  void Awake() override;

  static void DescribeFields(FieldTable<StoreManager>& pTable);
};

}  // namespace vx

VX_ENUM_NAMES(vx::StoreManager::AccessoryType, {"Hat", vx::StoreManager::AccessoryType::Hat});
