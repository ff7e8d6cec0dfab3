#pragma once
// BallProfile: the record of one ball that every room reads, and the ways to reach it by id. Ball
// management owns the records (its list, indexed by ball id) and attaches the list when it wakes;
// everyone else looks balls up here, so nobody keeps a pointer into the list across frames.
#include <cstddef>
#include <span>
#include <vector>

#include "core/PowerIds.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace vx {

class RigidBody;

/// One ball, addressed by its id, which is its index in BallManagement::mBallProfiles. A ball is
/// free (not held, not lethal, gravity on), held (gravity off, follows its holder) or lethal
/// (thrown: no gravity, damage sphere on, until its first contact makes it harmless).
struct BallProfile {
  int mBallID = 0;
  /// Launch speed of a throw, world units per second (set in the scene).
  float mSpeed = 0;
  /// The ball's root object, which carries its BallProperty (set in the scene).
  Ref<SceneObject> mMainBallObject;
  /// The moving ball body and its physics body.
  Ref<SceneObject> mBallObject;
  Ref<RigidBody> mBallBody;
  /// Switched on while the ball is lethal.
  Ref<SceneObject> mDamageSphere;
  /// The holder's body while held.
  Ref<SceneObject> mHolder;
  /// Thrown and not yet made harmless.
  bool mLethalMode = false;
  /// The player who holds the ball or threw it last; -1 for none.
  int mHoldingPlayerIndex = -1;
  RoutineHandle mHoldingBallRoutine;
  RoutineHandle mAttractBallRoutine;
  /// The player the ball is being drawn to; -1 for none.
  int mAttractingPlayer = -1;
  /// A player holds the ball now.
  bool mBallHeld = false;
  /// The team the ball can hurt (set when it crosses the net); -1 for none.
  int mLethalTeam = -1;
  /// The bot running for this free ball; -1 for none.
  int mChasingPlayer = -1;
  /// Where the main object stood when the scene was created; the reset puts it back there.
  Vec3 mOriginPosition;
  /// The ball power given to the last throw.
  BallPowers mAffectedPower = BallPowers::None;
  /// Game time of the last throw, seconds.
  double mThrowTime = 0;

  static void DescribeFields(FieldTable<BallProfile>& pTable);
};

/// The match's balls by id: the list of the ball management that woke first, while it lives.
class BallTable {
 public:
  /// How the owner hands out its list (the owner is a component of a higher room).
  using ListOf = std::vector<BallProfile>& (*)(Component& pOwner);
  /// Called by ball management when it wakes; the first live owner is kept.
  static void Attach(Component& pOwner, ListOf pList);
  /// The ball of that id, or null for an id outside the list or when no list is attached. Valid
  /// for the current call only.
  static BallProfile* Find(int pBallId);
  /// Every ball in id order; empty when no list is attached.
  static std::span<BallProfile> All();

 private:
  static inline Ref<Component> sOwner;
  static inline ListOf sList = nullptr;
};

/// A link to one ball by its id, looked up on every use: it reads as none once the ball's list is
/// gone, and never dangles. Empty (id -1) for none.
class BallLink {
 public:
  BallLink() = default;
  BallLink(std::nullptr_t) {}
  BallLink(const BallProfile* pBall) : mBallId(pBall ? pBall->mBallID : -1) {}
  BallLink(const BallProfile& pBall) : mBallId(pBall.mBallID) {}

  BallProfile* Get() const { return mBallId < 0 ? nullptr : BallTable::Find(mBallId); }
  BallProfile* operator->() const { return Get(); }
  BallProfile& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// The linked ball's id, -1 for none.
  int Id() const { return mBallId; }
  bool operator==(const BallLink& pOther) const { return mBallId == pOther.mBallId; }
  bool operator==(const BallProfile* pBall) const { return Get() == pBall; }

 private:
  int mBallId = -1;
};

}  // namespace vx
