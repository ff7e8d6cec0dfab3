#pragma once
// StoreManager: the catalogue of hats and arenas and the placement of hat models, the court floor
// that shows the selected arena, and the free arena of a newly reached level. The first instance
// lives for the whole run.
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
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
    /// The hat's picture in the store's list; none keeps the entry's own.
    TexturePtr mPicture;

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

  /// One arena: a floor look of the court. mSerialId equals its position in mArenaInfo.
  struct ArenaInfo {
    std::string mArenaName;
    int mSerialId = 0;
    /// The player level at which it can be bought, and at which it is granted when mUnlockable.
    int mUnlockLevel = 1;
    /// Preview shown in the store.
    TexturePtr mDisplayPicture;
    /// Floor texture put on mFloorMaterial when the arena is selected.
    TexturePtr mMainTexture;
    MaterialPtr mAlternateMaterial;
    int mCost = 0;
    bool mUnlockable = false;

    static void DescribeFields(FieldTable<ArenaInfo>& pTable);
  };

  static inline Ref<StoreManager> mInstance;
  /// A ranked match has ended in this run (the main menu then offers what the player can afford).
  static inline bool mPlayedOnce = false;
  static inline bool mPlayerLevelUp = false;

  /// The court floor material, shared by every scene that draws the court.
  MaterialPtr mFloorMaterial;
  std::vector<AccessoryModelPosInfo> mLocalPositionInfo;
  std::vector<AccessoryInfo> mAccessoryInfo;
  std::vector<ArenaInfo> mArenaInfo;
  /// "PlayerCoins" as read at start (not kept up to date).
  int mPlayerCoins = 0;

  /// Puts the selected arena's floor on mFloorMaterial; an unknown selection keeps the floor.
  void CheckArena();
  /// Grants and selects the first unowned, unlockable arena of the player's level, if any.
  void ChangeArena();
  /// The arena with that serial id, or null.
  const ArenaInfo* FindArena(int pSerialId) const;

  /// The first instance registers and survives scene loads; a later one destroys its own object.
  void Awake() override;
  void Start() override;

  static void DescribeFields(FieldTable<StoreManager>& pTable);
};

}  // namespace vx

VX_ENUM_NAMES(vx::StoreManager::AccessoryType, {"Hat", vx::StoreManager::AccessoryType::Hat});
