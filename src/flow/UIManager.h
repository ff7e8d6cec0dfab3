#pragma once
// UIManager: the match screens, the end of a match and its rewards. So far it holds only the match
// state, the two screen labels ball play writes, and the operations that other components already
// call; the rest is still to come.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Text;

class UIManager : public Component {
 public:
  static inline Ref<UIManager> mInstance;

  /// The match has ended; goes from false to true once per scene.
  bool mGameOver = false;
  /// Team points: a hit on a Red player scores for Blue and the reverse.
  int mRedPointsValue = 0;
  int mBluePointsValue = 0;
  /// Screen labels with the human player's points and the times the human player was hit.
  Ref<Text> mTextPlayerPoints;
  Ref<Text> mTextPlayerHits;

  /// Ends the match with winning team pSide (0 Blue, 1 Red).
  void GameOver(int pSide);
  /// A team has nobody left in play; pWinningTeam is the other team (0 Blue, 1 Red).
  void RoundOver(int pWinningTeam);
  /// Refreshes the screen's points display after a hit.
  void UpdatePlayerPoints();

  void Awake() override;

  static void DescribeFields(FieldTable<UIManager>& pTable);
};

}  // namespace vx
