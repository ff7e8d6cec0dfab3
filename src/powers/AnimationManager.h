#pragma once
// AnimationManager: the audience stands' reaction at the end of a match. So far it holds only the
// operations match flow calls; the stands and their animations are still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class AnimationManager : public Component {
 public:
  static inline Ref<AnimationManager> mInstance;

  /// The stand of team pTeamId cheers or dances. Still to come: does nothing yet.
  void CheerAudience(int pTeamId);
  /// The stand of team pTeamId mourns. Still to come: does nothing yet.
  void MournAudience(int pTeamId);

  void Awake() override;

  static void DescribeFields(FieldTable<AnimationManager>& pTable);
};

}  // namespace vx
