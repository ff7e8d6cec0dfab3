#pragma once
// PlayerCoordinator: who is in play. Keeps per team the players in play and those out; a hit player
// goes out to a seat beside the court, then either the round is over (a team with nobody in play)
// or one out player of the other team comes back at the next spawn point of its half.
#include <map>
#include <vector>

#include "core/EventOf.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Tag_PlayerMovement;

class PlayerCoordinator : public Component {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;
  using PlayerOut = void(int pPlayerId, int pTeamId);
  using PlayerIn = void(int pPlayerId, int pTeamId);

  /// Seconds a spawn point's effect shows when a player comes back.
  static constexpr float kSpawnFXSeconds = 1.0f;

  /// Raised when a hit player goes out, and when an out player comes back in. Class-wide: a
  /// subscriber removes itself when it becomes inactive.
  static inline EventOf<PlayerOut> OnOut;
  static inline EventOf<PlayerIn> OnIn;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<PlayerCoordinator> mInstance;

  // Set in the scene.
  /// True in the practice scene, false in the play scene.
  bool mPractice = false;
  /// Parents whose children are the out seats of each team, in order.
  Ref<SceneObject> mRedOutSpawnAreaParent;
  Ref<SceneObject> mBlueOutSpawnAreaParent;
  /// Spawn points of each half, used in turn; each has its effect as child 0 and a child "PlayerFX".
  std::vector<Ref<SceneObject>> mBlueSpawnArea;
  std::vector<Ref<SceneObject>> mRedSpawnArea;

  /// Players in play and players out (in the order they went out), per team id.
  std::map<int, std::vector<int>> mActiveMembers;
  std::map<int, std::vector<int>> mInactiveMembers;
  /// Next spawn point of each team; counts up, used modulo the number of points.
  int mRedSpawnIndex = 0;
  int mBlueSpawnIndex = 0;
  /// The first-run tutorial is due.
  bool mFirstTime = false;
  /// The tutorial step last passed to the tutorial.
  int mNextTutStep = 0;
  /// Seat index -> player id, -1 for a free seat.
  std::map<int, int> mBlueOutSeatInfo;
  std::map<int, int> mRedOutSeatInfo;
  RoutineHandle mFxRoutine;

  /// A hit player goes out: drops its ball, leaves play, OnOut, then the round test or one player
  /// of the other team back in.
  void OnPlayerOut(int pPlayerId, int pTeamId);
  /// The longest-out player of the team comes back in.
  void InPlayer(int pTeamId);
  /// The player is out now (seated, or standing where it was hit when every seat was taken). An out
  /// player neither takes, draws in, holds nor throws a ball, and cannot be hit again.
  bool IsOut(int pPlayerId) const;
  /// Every out player of both teams comes back in.
  void ReSpawnAllPlayers();
  /// Every ball free at its origin, every score zero, everybody back in. No game code calls it.
  void ResetTheGame();
  /// The coordinator's own OnOut and OnIn handlers.
  void OutThePlayer(int pPlayerId, int pTeamId);
  void InSpawnPlayer(int pPlayerId, int pTeamId);
  void MovePlayerToOutSeat(int pPlayerId, int pTeamId);
  void GetPlayerInArena(int pPlayerId, int pTeamId, Ref<SceneObject> pPlayer, Ref<Tag_PlayerMovement> pMovement);
  Routine FXRoutine(Ref<SceneObject> pEffect, int pPlayerId);
  /// The tutorial's step hook (practice scene only).
  void AccessTutSteps(int pStep);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldTable<PlayerCoordinator>& pTable);

 private:
  /// Whether the persisted "FirstPlay" says the first-run tutorial has not ended yet.
  static bool FirstPlayDue();
};

}  // namespace vx
