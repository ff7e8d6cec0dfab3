#pragma once
// PowerSpawnManager: the power cards handed out after a won match. It draws a few distinct powers
// among those the player's level has unlocked, adds one use of each to the persisted counts and
// shows each as a card that pops into view on the results screen.
#include <utility>
#include <vector>

#include "core/PowerIds.h"
#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class PowerSpawnManager : public Component {
 public:
  /// Powers grouped by unlock level, the levels in the order they were first met.
  template <class P>
  using LevelPowers = std::vector<std::pair<int, std::vector<P>>>;

  /// A card waits this long before it bounces in, and takes this long to reach full size.
  static constexpr float kCardDelay = 1.0f;
  static constexpr float kCardGrowSeconds = 0.5f;

  static inline Ref<PowerSpawnManager> mInstance;

  // Set in the scene.
  /// The container the cards are placed in.
  Ref<SceneObject> mSpawnDisplayParent;
  /// One card: a widget with a child picture "CardIcon" (and optionally a text child "CardName").
  TemplateRef mCardDisplay;
  /// The card panel, hidden when no card is given.
  Ref<SceneObject> mSpawnPanel;
  int mBallCardCount = 1;
  int mPlayerCardCount = 2;

  LevelPowers<BallPowers> mBallpowerInfo;
  LevelPowers<PlayerPowers> mPlayerPowerInfo;

  /// Groups the registered powers by unlock level (when the component starts).
  void InitializeSpawnSystems();
  /// Draws, credits and shows the cards of a won match; each call adds cards to the container.
  void SpawnDisplay();

  void Awake() override;
  void Start() override;

  static void DescribeFields(FieldTable<PowerSpawnManager>& pTable);
};

}  // namespace vx
