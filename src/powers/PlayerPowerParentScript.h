#pragma once
// PlayerPowerParentScript: the base of the player powers (speed boost, shield). A player power acts
// on the player who activates it for the power's active period; the base shows its effects: a short
// activation effect and a lasting one for the period.
#include <map>
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "powers/PowerFX.h"
#include "powers/PowerHandler.h"

namespace vx {

class PlayerPowerParentScript : public Component {
 public:
  using ParticleTransformInfo = vx::ParticleTransformInfo;

  struct PlayerPowerBasicInfo {
    PlayerPowers mPowerId = PlayerPowers::None;
    /// Seconds the power stays active after activation.
    float mTimer = 5;

    static void DescribeFields(FieldTable<PlayerPowerBasicInfo>& pTable) {
      pTable.Field("mPowerId", &PlayerPowerBasicInfo::mPowerId).Field("mTimer", &PlayerPowerBasicInfo::mTimer);
    }
  };

  struct PlayerPowerParticleManager {
    std::string mParticleHolderName = "PlayerPowerParticleHolder";
    /// Lasts on the player for the active period (may be empty).
    TemplateRef mPlayerParticle;
    /// Plays on the player when the period starts (may be empty).
    TemplateRef mActivatingPower;
    ParticleTransformInfo mPlayerParticleInfo;
    ParticleTransformInfo mActivatingPowerInfo;

    static void DescribeFields(FieldTable<PlayerPowerParticleManager>& pTable) {
      pTable.Field("mParticleHolderName", &PlayerPowerParticleManager::mParticleHolderName)
          .Field("mPlayerParticle", &PlayerPowerParticleManager::mPlayerParticle)
          .Field("mActivatingPower", &PlayerPowerParticleManager::mActivatingPower)
          .Field("mPlayerParticleInfo", &PlayerPowerParticleManager::mPlayerParticleInfo)
          .Field("mActivatingPowerInfo", &PlayerPowerParticleManager::mActivatingPowerInfo);
    }
  };

  struct PlayerPowerStoreInfo {
    std::string mDisplayname;
    int mPowerCost = 0;
    int mUnlockLevel = 0;
    TexturePtr mPowerIcon;
    std::string mPowerSummary;

    static void DescribeFields(FieldTable<PlayerPowerStoreInfo>& pTable) {
      pTable.Field("mDisplayname", &PlayerPowerStoreInfo::mDisplayname)
          .Field("mPowerCost", &PlayerPowerStoreInfo::mPowerCost)
          .Field("mUnlockLevel", &PlayerPowerStoreInfo::mUnlockLevel)
          .Field("mPowerIcon", &PlayerPowerStoreInfo::mPowerIcon)
          .Field("mPowerSummary", &PlayerPowerStoreInfo::mPowerSummary);
    }
  };

  PlayerPowerBasicInfo mBasicInfo;
  PlayerPowerParticleManager mParticleInfo;
  PlayerPowerStoreInfo mStoreInfo;
  /// Each player's copy of the activation and of the lasting effect, by player id.
  std::map<int, Ref<SceneObject>> mPlayerActiveParticleList;
  std::map<int, Ref<SceneObject>> mPlayerPassiveParticleList;

  /// Applies the power's effect to the player.
  virtual void UsePlayerPower(int pPlayerId) = 0;
  /// Removes it.
  virtual void DiffusePlayerPower(int pPlayerId) = 0;

  void ApplyPlayerParticles(int pPlayerId);
  /// Hides this power's effects on the player; the player's ball power effects are left alone.
  void DiffusePlayerParticles(int pPlayerId);

  template <class T>
  static FieldTable<T>& DescribeBase(FieldTable<T>& pTable) {
    return pTable.Field("mBasicInfo", static_cast<PlayerPowerBasicInfo T::*>(&T::mBasicInfo))
        .Field("mParticleInfo", static_cast<PlayerPowerParticleManager T::*>(&T::mParticleInfo))
        .Field("mStoreInfo", static_cast<PlayerPowerStoreInfo T::*>(&T::mStoreInfo));
  }
};

}  // namespace vx
