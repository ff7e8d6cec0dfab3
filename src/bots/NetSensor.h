#pragma once
// NetSensor: the trigger volume across the middle of the court. A ball passing into it can from
// then on hurt only the team on the far side of its flight. It also keeps the straight line of
// every thrown ball and casts it each frame through the bots' trajectory sensors, telling each bot
// in the path which way to step aside, and every other bot to stop dodging.
#include <map>
#include <vector>

#include "core/CourtLayers.h"
#include "core/PlayerStats.h"
#include "platform/io/FieldTable.h"
#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class Collider;
class RigidBody;
class VX_BotMovement;
struct BallProfile;

class NetSensor : public Component {
 public:
  using PlayerProfile = PlayerStats::PlayerProfile;

  /// Seconds a threatened bot keeps from looking for balls after its last threatened frame.
  static constexpr float kEvasionFatigue = 0.5f;
  /// A crossing is judged from ten times the ball's flight direction, against the sensor's place.
  static constexpr float kCrossingLead = 10.0f;

  /// The first instance created; a later scene's instance takes over once it is gone.
  static inline Ref<NetSensor> mInstance;

  /// The rays hit only the bots' trajectory sensors ; set at start.
  int mLayerMask = CourtLayers::Mask(CourtLayers::kTrajectorySensor);
  /// The traces, one entry per thrown ball in each of these five parallel lists: the release
  /// point, the unit throw direction, the throw's draw (0..99) against the bots' evasion chance,
  /// whether the ball was still lethal at the last pass, and the ball.
  std::vector<Vec3> mRayOrigins;
  std::vector<Vec3> mRayDirection;
  std::vector<int> mRayProbability;
  std::vector<bool> mRayLimitCheck;
  std::vector<BallLink> mBallScripts;
  /// When set, threatened bots are marked (they stop looking for balls) but not told a direction.
  bool mBotBlinded = false;
  /// Every bot of the roster at start, by player id; the human player is never registered.
  std::map<int, Ref<VX_BotMovement>> mBotMovementScripts;
  /// Whether each bot was in a trace's path during the current pass.
  std::map<int, bool> mIfEvading;
  /// Length of every trace ray, world units.
  float mRayDistance = 20;
  /// The ids of mIfEvading, fixed at start.
  std::vector<int> mIfEvadingKeys;

  /// A ball has just been thrown from pPosition along pDirection: adds its trace with a fresh
  /// draw. aBall is not used.
  void TraceTrajectory(RigidBody* aBall, BallProfile& aTempBallScript, Vec3 pDirection, Vec3 pPosition);
  /// One pass over the traces (every frame, also while the game is paused).
  void CounterBall();
  /// A ball enters the volume: sets the team it can hurt and frees it for chasing.
  void OnTriggerEnter(Collider& pOther) override;

  void Awake() override;
  void Start() override;
  void Update() override;

  static void DescribeFields(FieldTable<NetSensor>& pTable);

 private:
  void RemoveTrace(std::size_t pIndex);
  /// Whether some registered bot reacts to a throw of draw pDraw (the test the hits pass).
  bool AnyBotReacts(int pDraw) const;
  /// The hits of the current ray, kept so that a pass allocates nothing once warmed up.
  std::vector<RaycastHit> mHits;
};

}  // namespace vx
