#pragma once
// AnimationManager: the audience stands' reaction at the end of a match. The winners' stand cheers
// or dances, each spectator drawn anew; the losers' stand mourns.
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class AnimationManager : public Component {
 public:
  enum class AnimationIds { Cheer = 0, Mourn = 1, Dance = 2 };

  /// One audience animation: the clip each spectator's ClipPlayer plays by name.
  struct AnimationInfo {
    std::string mAnimationName;  ///< a label
    AnimationIds mAnimationId = AnimationIds::Cheer;
    std::string mAnimation;  ///< the clip's name

    static void DescribeFields(FieldTable<AnimationInfo>& pTable);
  };

  static inline Ref<AnimationManager> mInstance;

  /// One stand per team, by team id (0 Blue, 1 Red); each child of a stand is one spectator with
  /// a ClipPlayer.
  std::vector<Ref<SceneObject>> mAudience;
  /// Cheer threshold in percent: a spectator cheers when it is at least a draw from [0, 100).
  float mCheerProb = 50;
  std::vector<AnimationInfo> mAnimationInfo;

  /// Every spectator of team pTeamId's stand cheers or dances, one draw of the game's random
  /// source each, in order. An empty or missing stand is skipped.
  void CheerAudience(int pTeamId);
  /// Every spectator of team pTeamId's stand mourns. An empty or missing stand is skipped.
  void MournAudience(int pTeamId);

  void Awake() override;

  static void DescribeFields(FieldTable<AnimationManager>& pTable);

 private:
  SceneObject* Stand(int pTeamId) const;
  /// The clip name of the first entry with that id ("" when there is none).
  const std::string& ClipOf(AnimationIds pId) const;
};

}  // namespace vx

VX_ENUM_NAMES(vx::AnimationManager::AnimationIds, {"Cheer", vx::AnimationManager::AnimationIds::Cheer},
              {"Mourn", vx::AnimationManager::AnimationIds::Mourn}, {"Dance", vx::AnimationManager::AnimationIds::Dance});
