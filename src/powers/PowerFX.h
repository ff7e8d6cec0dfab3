#pragma once
// PowerFX: the effect copies the powers put on players and balls. A power's effect templates carry
// the tag "PowerFX"; each player's copy of a template is made once and shown again at every later
// activation.
#include <map>

#include "platform/io/FieldTable.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

/// Where an effect copy sits under its parent: local position, rotation (Euler degrees) and scale.
struct ParticleTransformInfo {
  Vec3 mPosition{};
  Vec3 mRotation{};
  Vec3 mScale{1, 1, 1};

  static void DescribeFields(FieldTable<ParticleTransformInfo>& pTable) {
    pTable.Field("mPosition", &ParticleTransformInfo::mPosition)
        .Field("mRotation", &ParticleTransformInfo::mRotation)
        .Field("mScale", &ParticleTransformInfo::mScale);
  }
};

class PowerFX {
 public:
  static constexpr const char* kTag = "PowerFX";

  /// Shows pOwner's copy of pTemplate under pParent, made on first use and kept in pCopies under
  /// pOwner; replays its particles and places it by pPlace. Nothing when the template is empty.
  static void ShowCopy(std::map<int, Ref<SceneObject>>& pCopies, int pOwner, const TemplateRef& pTemplate,
                       SceneObject& pParent, const ParticleTransformInfo& pPlace);
  /// A new copy of pTemplate under pParent, placed by pPlace (copies on balls are not reused).
  static void AddCopy(const TemplateRef& pTemplate, SceneObject& pParent, const ParticleTransformInfo& pPlace);
  /// Hides pOwner's copy in pCopies, if any.
  static void HideCopy(const std::map<int, Ref<SceneObject>>& pCopies, int pOwner);
  /// Hides every direct child of pParent tagged "PowerFX".
  static void HideTagged(SceneObject& pParent);
  static void Place(SceneObject& pCopy, const ParticleTransformInfo& pPlace);
  /// The body of player pPlayerId (from the roster), or null.
  static SceneObject* PlayerObject(int pPlayerId);
};

}  // namespace vx
