/*
 * Both power operations write a fixed speed to whichever movement component the player's profile
 * leads to, so repeating one does not add up.
 */
#include "powers/PlayerSpeedIncreaseScript.h"

#include "bots/VX_BotMovement.h"
#include "control/Tag_PlayerMovement.h"
#include "core/PlayerStats.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(PlayerSpeedIncreaseScript);

void PlayerSpeedIncreaseScript::SetSpeed(int pPlayerId, float pSpeed) {
  const PlayerStats::PlayerProfile* aFound = PlayerStats::Find(pPlayerId);
  if (!aFound) return;
  const PlayerStats::PlayerProfile& aProfile = *aFound;
  // A bot movement takes priority and ends the call; the body is searched for a Tag_PlayerMovement
  // only without one.
  if (VX_BotMovement* aBot = aProfile.mBotMovement.Get()) {
    aBot->mBotSpeed = pSpeed;
    return;
  }
  if (SceneObject* aBody = aProfile.mPlayer.Get())
    if (Tag_PlayerMovement* aMovement = aBody->GetComponent<Tag_PlayerMovement>()) aMovement->speed = pSpeed;
}

void PlayerSpeedIncreaseScript::UsePlayerPower(int pPlayerId) { SetSpeed(pPlayerId, kBoostedSpeed); }

void PlayerSpeedIncreaseScript::DiffusePlayerPower(int pPlayerId) { SetSpeed(pPlayerId, kAfterSpeed); }

}  // namespace vx
