#pragma once
// MenuManager: the main menu's own logic. Back from a ranked match, it opens the store by itself
// on the most expensive thing the player can afford, in the section that sells it; and it shows
// the league start button once the league is unlocked.
#include "platform/io/FieldTable.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class CharacterSelectScreen;
class PowerHandler;

class MenuManager : public Component {
 public:
  /// Seconds between refreshing the store screen and choosing what to offer.
  static constexpr float kAutoOpenWait = 0.2f;

  /// What AutoOpen would offer: the store section (1 hats, 2 ball powers, 3 player powers) and the
  /// item's position there, or section 0 when nothing new is affordable.
  struct Offer {
    int mCategory = 0;
    int mIndex = -1;
    int mCost = -1;
  };

  // Set in the scene.
  /// The match screens' manager; its "OpenStore" shows the store and hides the touch controls.
  Ref<Component> mUIManager;
  Ref<CharacterSelectScreen> mCharacterSelectScreen;
  Ref<PowerHandler> mPowerHandler;
  MaterialPtr mFloorMaterial;
  Ref<SceneObject> mLeagueStartButton;

  RoutineHandle mAutoStoreRoutine;

  Routine AutoStoreOpen();
  /// Opens the store on the best affordable offer; leaves it closed when there is none.
  void AutoOpen();
  /// The choice AutoOpen makes, from the stored coins and level, the catalogue and the registry.
  Offer ChooseOffer() const;
  void CheckForLeagueUnlock();

  void Start() override;

  static void DescribeFields(FieldTable<MenuManager>& pTable);
};

}  // namespace vx
