#pragma once
// MatchAssembler: carries out the roster's assembly of a match (see MatchAssembly in the roster's
// header) with the rooms it names: bot difficulty, the bodies' bot and player components, the
// store's hat, the powers and the matchmaking imitation. One object for the program, offered when
// the program starts.
#include "core/PlayerStats.h"

namespace vx {

class MatchAssembler final : public MatchAssembly {
 public:
  void DecideLevel(Component* pDifficulty) override;
  std::pair<int, int> LevelTeamBounds(const Component* pDifficulty) const override;
  void LinkBody(SceneObject& pBody, PlayerStats::PlayerProfile& pProfile) const override;
  void SettingDifficulty(Component* pDifficulty) override;
  void FitHat(SceneObject& pHeadPlace) override;
  void GivePowers(Component* pDifficulty) override;
  void StartImitation(Component* pNetworkBox) override;
};

}  // namespace vx
