#pragma once
// BulletSetup: how the engine sets Bullet up beyond its defaults. The engine's worlds use it, and
// so does the court benchmark's bare world, which times Bullet set up the same way without the
// engine layer.
class btCollisionDispatcher;
class btDbvtBroadphase;
class btRigidBody;

namespace vx {

class BulletSetup {
 public:
  /// Sphere-box pairs (a ball against a wall, the floor or a player's box, the court's commonest)
  /// get Bullet's closed-form test instead of its general convex one, for contacts and for the
  /// queries' closest points alike.
  static void UseSphereBoxTest(btCollisionDispatcher& pDispatcher);
  /// The pair tree's boxes reach ahead of moving objects and past every object
  /// (PhysicsWorld::kBoundsLead, PhysicsWorld::kBoundsMargin; the margin is Bullet's one setting
  /// for every tree of the program).
  static void SetBoundsReach(btDbvtBroadphase& pBroadphase);
  /// A body without Bullet's gyroscopic term: for a ball it is nought (the same inertia about
  /// every axis), yet working it out was a quarter of the solver's time; on other shapes it is a
  /// spin effect that play never shows. World gravity is off too: the engine gives each body its
  /// own.
  static void SetBodyFlags(btRigidBody& pBody);
};

}  // namespace vx
