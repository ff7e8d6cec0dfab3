#pragma once
// BallPowerParentScript: the base of the ball powers (bloated, swinging and meteor throws). A power
// changes the balls its player throws while it is active; the base shows the effects that mark a
// player whose ball power is active and the effects that ride on a powered ball.
#include <map>
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "powers/PowerFX.h"
#include "powers/PowerHandler.h"

namespace vx {

struct BallProfile;

class BallPowerParentScript : public Component {
 public:
  using ParticleTransformInfo = vx::ParticleTransformInfo;

  struct BallPowerBasicInfo {
    BallPowers mPowerId = BallPowers::None;
    /// Seconds the power stays active after activation.
    float mTimer = 5;
    /// The power chooses the throw direction through SetCustomDirection.
    bool mDirectional = false;

    static void DescribeFields(FieldTable<BallPowerBasicInfo>& pTable) {
      pTable.Field("mPowerId", &BallPowerBasicInfo::mPowerId)
          .Field("mTimer", &BallPowerBasicInfo::mTimer)
          .Field("mDirectional", &BallPowerBasicInfo::mDirectional);
    }
  };

  struct BallPowerStoreInfo {
    std::string mDisplayname;
    /// Coins per use in the store.
    int mPowerCost = 0;
    TexturePtr mPowerIcon;
    /// The player level at which the power unlocks.
    int mUnlockLevel = 0;
    std::string mPowerSummary;

    static void DescribeFields(FieldTable<BallPowerStoreInfo>& pTable) {
      pTable.Field("mDisplayname", &BallPowerStoreInfo::mDisplayname)
          .Field("mPowerCost", &BallPowerStoreInfo::mPowerCost)
          .Field("mPowerIcon", &BallPowerStoreInfo::mPowerIcon)
          .Field("mUnlockLevel", &BallPowerStoreInfo::mUnlockLevel)
          .Field("mPowerSummary", &BallPowerStoreInfo::mPowerSummary);
    }
  };

  /// The effect templates (each may be empty) and where their copies sit.
  struct BallPowerParticleManager {
    std::string mParticleHolderName = "BallPowerParticleHolder";
    /// Rides on every powered ball.
    TemplateRef mBallParticle;
    /// Lasts on the player for the active period.
    TemplateRef mPlayerParticle;
    /// Plays on the player when the period starts.
    TemplateRef mActivatingPower;
    ParticleTransformInfo mBallParticleInfo;
    ParticleTransformInfo mPlayerParticleInfo;
    ParticleTransformInfo mActivatingParticleInfo;

    static void DescribeFields(FieldTable<BallPowerParticleManager>& pTable) {
      pTable.Field("mParticleHolderName", &BallPowerParticleManager::mParticleHolderName)
          .Field("mBallParticle", &BallPowerParticleManager::mBallParticle)
          .Field("mPlayerParticle", &BallPowerParticleManager::mPlayerParticle)
          .Field("mActivatingPower", &BallPowerParticleManager::mActivatingPower)
          .Field("mBallParticleInfo", &BallPowerParticleManager::mBallParticleInfo)
          .Field("mPlayerParticleInfo", &BallPowerParticleManager::mPlayerParticleInfo)
          .Field("mActivatingParticleInfo", &BallPowerParticleManager::mActivatingParticleInfo);
    }
  };

  BallPowerBasicInfo mBasicInfo;
  BallPowerStoreInfo mStoreInfo;
  BallPowerParticleManager mParticleInfo;
  /// Each player's copy of the activation and of the lasting effect, by player id.
  std::map<int, Ref<SceneObject>> mPlayerActiveParticleList;
  std::map<int, Ref<SceneObject>> mPlayerPassiveParticleList;

  /// Applies the power to a ball just launched.
  virtual void UseBallPower(int pBallId) = 0;
  /// Removes the power from a ball that stopped being lethal.
  virtual void DiffuseBallPower(int pBallId) = 0;
  /// The direction of a throw from pThrowerPosition aimed at pTargetPosition, or the zero vector to
  /// keep the thrower's own direction. Runs before the launch; UseBallPower right after it.
  virtual Vec3 SetCustomDirection(Vec3 pThrowerPosition, Vec3 pTargetPosition, int pBallId, int pTeamId) = 0;

  /// Shows the activation and the lasting effect on the player.
  void ApplyPlayerParticles(int pPlayerId);
  /// Hides this power's effects on the player (the copies stay for the next activation); the
  /// effects of the player's other power are left alone.
  void DiffusePlayerParticles(int pPlayerId);
  /// Adds a new copy of the ball effect to the ball.
  void ApplyBallParticles(int pBallId);
  /// Hides every power effect on the ball.
  void DiffuseBallParticles(int pBallId);

  /// The records every ball power reads from the scene; a power's own table starts with these.
  template <class T>
  static FieldTable<T>& DescribeBase(FieldTable<T>& pTable) {
    return pTable.Field("mBasicInfo", static_cast<BallPowerBasicInfo T::*>(&T::mBasicInfo))
        .Field("mStoreInfo", static_cast<BallPowerStoreInfo T::*>(&T::mStoreInfo))
        .Field("mParticleInfo", static_cast<BallPowerParticleManager T::*>(&T::mParticleInfo));
  }

 protected:
  /// The ball's record, or null for an id outside ball management's list.
  static BallProfile* FindBall(int pBallId);
};

}  // namespace vx
