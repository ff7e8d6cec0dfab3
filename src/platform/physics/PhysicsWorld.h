#pragma once
// PhysicsWorld: one scene's physics (a fresh Bullet world per scene), made on first use through
// scene.Extension<PhysicsWorld>(). Each fixed step it brings the world in line with the scene
// (transforms, flags, shapes), steps once, writes body poses back, then delivers the trigger and
// contact reports of the step to the running components of both objects.
// Gravity and the layer matrix come from the scene settings. Same inputs give the same poses.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Scene.h"

namespace vx {

class Collider;
class RigidBody;
class ConstantForce;
class CharacterMover;

class PhysicsWorld : public SceneExtension {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  /// The mask of one layer, as scene values give it (layer 15 is 0x8000).
  static constexpr uint32_t LayerMask(int pLayer) { return 1u << (pLayer & 31); }
  /// Casts longer than this are cut to it (single-precision fractions lose accuracy beyond it).
  static constexpr float kMaxCastDistance = 1000.0f;
  /// How far a moving object's box in the pair tree reaches ahead along its motion, as a fraction
  /// of its size: the tree is refitted (and searched for new pairs) every few steps, not every one.
  static constexpr float kBoundsLead = 0.5f;
  /// And how far it reaches on every side (world units): a player's box or small sphere walking
  /// would otherwise leave it, and be refitted, every other step.
  static constexpr float kBoundsMargin = 0.2f;

  explicit PhysicsWorld(Scene& pScene);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  void FixedStep(float pStep) override;
  void OnObjectDestroyed(SceneObject& pObject) override;

  // Queries see the scene as it is now: they bring the world up to date first.
  // Triggers are included unless pHitTriggers is false; pIgnore (optional) skips the colliders on
  // that object and its children (a caster's own body).

  /// The nearest collider along the ray within pMaxDistance, on a layer in pLayerMask.
  bool Raycast(Vec3 pOrigin, Vec3 pDirection, RaycastHit& pHit, float pMaxDistance = kMaxCastDistance,
               uint32_t pLayerMask = kAllLayers, bool pHitTriggers = true, const SceneObject* pIgnore = nullptr);
  /// Every collider along the ray, nearest first; pHits is cleared first. Returns the count.
  int RaycastAll(Vec3 pOrigin, Vec3 pDirection, std::vector<RaycastHit>& pHits, float pMaxDistance = kMaxCastDistance,
                 uint32_t pLayerMask = kAllLayers, bool pHitTriggers = true, const SceneObject* pIgnore = nullptr);
  /// The first collider met by a sphere of pRadius swept from pOrigin along pDirection. A sphere
  /// that starts touching a collider meets it at distance 0.
  bool SphereCast(Vec3 pOrigin, float pRadius, Vec3 pDirection, RaycastHit& pHit,
                  float pMaxDistance = kMaxCastDistance, uint32_t pLayerMask = kAllLayers, bool pHitTriggers = true,
                  const SceneObject* pIgnore = nullptr);
  /// Every collider overlapping the sphere, in a stable order; pOut is cleared first.
  int OverlapSphere(Vec3 pCenter, float pRadius, std::vector<Collider*>& pOut, uint32_t pLayerMask = kAllLayers,
                    bool pHitTriggers = true);

  /// Brings the world in line with the scene now (queries and steps do this themselves).
  void SyncTransforms();
  Scene& GetScene() const { return *mScene; }
  uint64_t StepCount() const { return mStepCount; }
  /// Colliders registered now (running ones).
  std::size_t ColliderCount() const;

  struct Impl;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class ConstantForce;
  friend class CharacterMover;
  Impl& GetImpl() { return *mImpl; }

  Scene* mScene;
  uint64_t mStepCount = 0;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace vx
