#pragma once
// UIManager: the match screens, the end of a match and its rewards. So far it holds only the match
// state and the operations that other components already call; the rest is still to come.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class UIManager : public Component {
 public:
  static inline Ref<UIManager> mInstance;

  /// The match has ended; goes from false to true once per scene.
  bool mGameOver = false;
  /// Team points: a hit on a Red player scores for Blue and the reverse.
  int mRedPointsValue = 0;
  int mBluePointsValue = 0;

  /// Ends the match with winning team pSide (0 Blue, 1 Red).
  void GameOver(int pSide);
};

}  // namespace vx
