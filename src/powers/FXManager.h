#pragma once
// FXManager: the scene's short visual feedback. So far: a particle burst where a ball is diffused
// and a team-coloured burst where a player is hit, each copy made once per ball or player and
// replayed in place, the spinning pointer over the human player, and a short floating notification
// text. Rewards and the level-up dialog are still to come.
#include <map>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class FXManager : public Component {
 public:
  /// A death effect plays this far above the hit player's position, world units.
  static constexpr float kDeathFXRaise = 0.5f;

  static inline Ref<FXManager> mInstance;

  /// Each ball's copy of the hit effect, by ball id.
  std::map<int, Ref<SceneObject>> mHitFXList;
  /// Each player's copy of the death effect, by player id.
  std::map<int, Ref<SceneObject>> mDeathFXList;

  // Set in the scene.
  /// Parent of every hit and death effect copy.
  Ref<SceneObject> mFXParent;
  /// Death effect template per team, indexed by team id; an empty entry skips the effect.
  std::vector<TemplateRef> mDamageFX;
  /// The hit effect template; empty skips the effect.
  TemplateRef mHitFX;
  /// The spinning pointer shape, and its group: the pointer and a 3D text child "Message".
  Ref<SceneObject> mPointer;
  Ref<SceneObject> mPointerParent;
  /// Seconds of the pointer's spin, and of its display at match start.
  float mTimeLimit = 5;

  /// The notification: a widget group (its opacity) with a text child "Message".
  Ref<SceneObject> mNotification;
  /// Seconds of the notification's rise and fade, and how far it rises (canvas units).
  static constexpr float kNotifySeconds = 1.5f;
  static constexpr float kNotifyRise = 150;

  RoutineHandle mPlayerPointerRoutine;
  RoutineHandle mNotifyRoutine;

  /// A ball was diffused at pPoint (world).
  void SpawnHitFX(Vec3 pPoint, int pBallId);
  /// Player pPlayerId of team pTeamIndex was hit standing at pPoint (world).
  void SpawnDeathFX(int pTeamIndex, Vec3 pPoint, int pPlayerId);
  /// Shows the pointer group over the human player with pText for pSeconds of game time.
  void PointAtPlayer(float pSeconds, const std::string& pText);
  /// Hides the pointer group.
  void DisablePointer();
  /// Shows the coins and trophies a match earned. Still to come: does nothing yet.
  void ShowCurrency(int pCoins, int pTrophies);
  Routine PointerRoutine(float pSeconds, std::string pText);
  /// Shows pText rising and fading; a new text restarts it from the bottom.
  void NotificationFX(const std::string& pText);
  Routine NotifyRoutine();
  /// Opens the level-up panel. Still to come: does nothing yet.
  void DisplayLevelUp() {}

  void Awake() override;

  static void DescribeFields(FieldTable<FXManager>& pTable);

 private:
  /// Shows a pooled copy again at pLocalPoint within mFXParent and replays its particles.
  static void Replay(SceneObject& pCopy, Vec3 pLocalPoint);
  SceneObject& MakeCopy(const TemplateRef& pTemplate, Vec3 pWorldPoint);
};

}  // namespace vx
