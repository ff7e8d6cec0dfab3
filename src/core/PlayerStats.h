#pragma once
// PlayerStats: the match roster: one PlayerProfile per participant, the record through which every
// other component sees a player, reached by list or by player id.
#include <map>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "core/BallProfile.h"
#include "core/CSVReader.h"
#include "core/PowerIds.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace vx {

class BotShooting;
class Collider;
class PlayerCoordinator;
class Tag_PlayerMovement;
class TextLabel3D;
class VX_BotMovement;

class PlayerStats : public Component {
 public:
  /// One participant of a match. A new profile has every field zero, false or none.
  struct PlayerProfile {
    std::string mName;
    /// A bot's running speed, world units per second, from its bot level.
    float mSpeed = 0;
    Ref<SceneObject> mPlayer;
    int mPlayerID = 0;
    int mTeam = 0;
    Ref<SceneObject> mModel;
    Color mTeamColor = Color::Clear();
    Color mPlayerColor = Color::Clear();
    /// +1 for each opponent this player hits, -1 each time this player is hit.
    int mPlayerPoints = 0;
    int mPlayerHitPoints = 0;
    int mPlayerKillPoints = 0;
    /// None for the human player.
    Ref<VX_BotMovement> mBotMovement;
    /// None for the bots.
    Ref<Tag_PlayerMovement> mPlayerMovement;
    /// The ball this player holds; none for none.
    BallLink mHeldBall;
    bool mPlayerHolder = false;
    /// Holds a ball now; a holding player cannot take or attract another ball.
    bool mPlayerHolding = false;
    Ref<TextLabel3D> mNameDisplay;
    Ref<TextLabel3D> mPointDisplay;
    /// The free ball a bot is running for; -1 for none.
    int mChasingBallId = 0;
    Ref<BotShooting> mBotShooting;
    Ref<SceneObject> mHeadPlace;
    BallPowers mBallPowersActivated = BallPowers::None;
    BallPowers mBallPowerSelected = BallPowers::None;
    BallPowers mSecondaryBallPowerSelected = BallPowers::None;
    PlayerPowers mPlayerPowersActivated = PlayerPowers::None;
    PlayerPowers mPlayerPowersSelected = PlayerPowers::None;
    PlayerPowers mSecondaryPlayerPowerSelected = PlayerPowers::None;
    int mBallPowerCount = 0;
    int mSecBallPowerCount = 0;
    int mPlayerPowerCount = 0;
    int mSecPlayerPowerCount = 0;
    /// A free ball is being drawn into this player's hands.
    bool mBallAttracting = false;

    /// The fields a scene may set (the practice scene lists its profiles). The links to other
    /// components are filled from the bodies by the roster, never from the file.
    static void DescribeFields(FieldTable<PlayerProfile>& pTable);
  };

  /// The first roster created; a later scene's roster takes over once it is gone.
  static inline Ref<PlayerStats> mInstance;

  // Set in the scene.
  Ref<SceneObject> mBlueBotParent;
  Ref<SceneObject> mRedBotParent;
  /// The scene's ball management (not used by the roster's rules).
  Ref<Component> mBallManagement;
  Ref<SceneObject> mPlayer;
  /// The matchmaking imitation; none in the practice scene.
  Ref<Component> mNetworkBox;
  /// The participants; index 0 is the human player. Owns the records: the map points into it, so
  /// the list is not resized once the map has been built.
  std::vector<PlayerProfile> mPlayerProfiles;
  std::vector<Ref<SceneObject>> mBluePlayerNameDisplay;
  std::vector<Ref<SceneObject>> mRedPlayerNameDisplay;
  /// The bot difficulty settings; none in the practice scene.
  Ref<Component> mBotDifficultySetting;
  Ref<PlayerCoordinator> mPlayerCoordinator;
  Ref<CSVReader> mCSVReader;
  Ref<Collider> mBlueAttackArea;
  Ref<Collider> mBlueDefenceArea;
  Ref<Collider> mRedAttackArea;
  Ref<Collider> mRedDefenceArea;

  /// The profiles of mPlayerProfiles by mPlayerID.
  std::map<int, PlayerProfile*> mPlayerProfileAccessor;

  /// The profile of that player in the current roster, or null (no roster, or no such player).
  /// Valid for the current call only: look it up again in a later frame.
  static PlayerProfile* Find(int pPlayerId);
  /// Every profile of the current roster in list order; empty without a roster.
  static std::span<PlayerProfile> Profiles();

  /// The teams (Blue throws towards +z, Red towards -z) and the human player's id.
  static constexpr int kBlueTeam = 0;
  static constexpr int kRedTeam = 1;
  static constexpr int kHumanPlayerId = 0;

  /// The smallest and largest team a bot level may ask for, and the smallest team drawn.
  static constexpr int kMinTeamBound = 3;
  static constexpr int kMaxTeamBound = 5;
  static constexpr int kMinTeamSize = 2;

  /// Chooses the participants by the game mode and the bot level, and rebuilds mPlayerProfiles:
  /// the human player, then the Blue bots, then the Red bots (play scene only).
  void InstantiatePlayers();
  /// Fills every profile from its body, names the bots and gives the name tags.
  void SetUpPlayerData();
  /// Rebuilds mPlayerProfileAccessor from mPlayerProfiles.
  void SetUpDictionary();
  /// Fits the human player's selected hat under its head place.
  void SetHairdo();

  void Awake() override;
  void Start() override;

  static void DescribeFields(FieldTable<PlayerStats>& pTable);

 private:
  /// The play scene rebuilds the roster; the practice scene keeps the profiles it lists.
  bool InPlayScene() const;
};

/// Assembling a match, which the roster leads but the rooms above core carry out (flow offers it
/// through Hook<MatchAssembly>, seeing every room). The roster calls, in this order, while the play
/// scene is created: the bot level, the team bounds it gives, each body's components, the bots'
/// difficulty; and when it starts: the hat, the powers, the matchmaking imitation. pDifficulty and
/// pNetworkBox are the roster's scene links.
class MatchAssembly {
 public:
  virtual ~MatchAssembly() = default;
  virtual void DecideLevel(Component* pDifficulty) = 0;
  /// The Blue and Red team bounds of the decided level; 0 where there is none.
  virtual std::pair<int, int> LevelTeamBounds(const Component* pDifficulty) const = 0;
  /// The profile's links to the body's bot movement, player movement and bot shooting.
  virtual void LinkBody(SceneObject& pBody, PlayerStats::PlayerProfile& pProfile) const = 0;
  virtual void SettingDifficulty(Component* pDifficulty) = 0;
  /// The human player's selected hat under pHeadPlace.
  virtual void FitHat(SceneObject& pHeadPlace) = 0;
  /// The human player's powers to the power buttons, then the bots' powers from the level.
  virtual void GivePowers(Component* pDifficulty) = 0;
  virtual void StartImitation(Component* pNetworkBox) = 0;
};

}  // namespace vx
