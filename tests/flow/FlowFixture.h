/*
 * Sets up a match that can be played through without the real play scene. SetUp adds the flow
 * components and an analytics service; a test then calls AddScreens and AddTeams as it needs, and
 * builds the scene after that so the components start with their references in place. AddScreens
 * finds objects by path through Obj and Get, which fail the test when a template no longer has the
 * path. Results are read back from the scene with Shown and from the analytics file with Events.
 */
#pragma once
// A small court with the match-flow components and the real screen templates (score board and
// clock, finding-players screen, game-over sign and leaderboard, fireworks, pointer), wired as the
// play scene wires them. Analytics events go to a file in the test's folder.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "flow/PseudoNetworkScript.h"
#include "flow/TimerScript.h"
#include "flow/UIManager.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "support/CourtFixture.h"
#include "support/JsonLines.h"

namespace vx::test {

class FlowFixture : public CourtFixture {
 protected:
  void SetUp() override {
    CourtFixture::SetUp();
    mTimer = &mManagers->AddComponent<TimerScript>();
    mNetwork = &mManagers->AddComponent<PseudoNetworkScript>();
    mAnalytics = &mManagers->AddComponent<AnalyticsManager>();
    // The clock handed in returns 0 each time, so nothing in the events depends on when the test
    // runs.
    mService = std::make_unique<AnalyticsService>(Folder() / "analytics.jsonl", [] { return int64_t{0}; });
    AnalyticsManager::sService = mService.get();
  }
  void TearDown() override {
    // The static pointer does not own the service. It is cleared first, so nothing that runs
    // during the base's teardown, or in a later test, reaches this fixture's service through it.
    AnalyticsManager::sService = nullptr;
    CourtFixture::TearDown();
  }

  /// Copies the screen templates into the scene and sets every flow reference to them.
  void AddScreens() {
    Scene& s = GetScene();
    // The templates go in without a parent and before the lookups below, whose paths start at the
    // templates' root names.
    for (const char* aFile : {"templates/ui/MatchHud.json", "templates/ui/FindingPlayers.json", "templates/ui/Results.json",
                              "templates/ui/Fireworks.json", "templates/ui/PlayerPointer.json"})
      SceneLoader::Instantiate(aFile, s, nullptr);
    // Plain objects stand in for the controls: the flow code is only seen to switch them on and
    // off. The joystick is shared by the network and result components.
    mJoystick = &s.CreateObject("Joystick");
    mPowerButtons = &s.CreateObject("PowerButtons");

    const std::string F = "/FindingCanvas/FindingBox";
    mNetwork->mFindingBox = Obj(F);
    mNetwork->mBlueCount = Get<Text>(F + "/BluePanel/Header/Count");
    mNetwork->mRedCount = Get<Text>(F + "/RedPanel/Header/Count");
    mNetwork->mBlueNameDisplayPanel = Obj(F + "/BluePanel/Names");
    mNetwork->mRedNameDisplayPanel = Obj(F + "/RedPanel/Names");
    mNetwork->mBlueNameDisplayTemplate = TemplateRef{"templates/ui/NameTagBlue.json"};
    mNetwork->mRedNameDisplayTemplate = TemplateRef{"templates/ui/NameTagRed.json"};
    mNetwork->mJoystick = mJoystick;
    mNetwork->mPowerButtons = mPowerButtons;
    mNetwork->mGoDisplay = Obj("/MatchHud/GoDisplay");
    mNetwork->mTimerText = Get<Text>(F + "/TimerPop/Value");
    // These are hidden while players are being found.
    mNetwork->mToDisableObjects = {Obj("/MatchHud/ScoreBoard"), Obj("/MatchHud/PlayerPanel"), Obj("/MatchHud/TopDownUI")};

    mTimer->mTimerParent = Obj("/MatchHud/ScoreBoard/Clock");
    mTimer->mTimerDisplay = Get<Text>("/MatchHud/ScoreBoard/Clock/Value");
    mTimer->mCountdown = Obj("/MatchHud/Countdown");
    mTimer->mCountDownDisplay = Get<Text>("/MatchHud/Countdown/Value");

    mFx->mPointer = Obj("/PlayerPointer/Pointer");
    mFx->mPointerParent = Obj("/PlayerPointer");

    const std::string R = "/ResultsCanvas";
    mUi->mTextGameOverText = Obj(R + "/GameOverSign");
    mUi->mSpawnCardPanel = Obj(R + "/CardPanel");
    mUi->mBlueWonImage = Texture::Get("radial:#6FA8FF:#1E4FC2");
    mUi->mRedWonImage = Texture::Get("radial:#FF7A7A:#C22A2A");
    mUi->mFireWorks = Obj("/Fireworks");
    mUi->mLeaderboardObject = Obj(R + "/Leaderboard");
    mUi->mJoystick = mJoystick;
    mUi->mGameOverCaption = Get<Text>(R + "/GameOverSign/Caption");
    mUi->mCoinsEarnedText = Get<Text>(R + "/Leaderboard/Panel/Coins/Value");
    mUi->mScoreBoard = Obj("/MatchHud/ScoreBoard");
    mUi->mTopDownUI = Obj("/MatchHud/TopDownUI");
    mUi->mTextRedPoints = Get<Text>("/MatchHud/ScoreBoard/Red/Value");
    mUi->mTextBluePoints = Get<Text>("/MatchHud/ScoreBoard/Blue/Value");
    mUi->mUITextRedPoints = Get<Text>("/MatchHud/TopDownUI/Red/Value");
    mUi->mUITextBluePoints = Get<Text>("/MatchHud/TopDownUI/Blue/Value");
    mUi->mTextPlayerPoints = Get<Text>("/MatchHud/PlayerPanel/Points/Value");
    mUi->mTextPlayerHits = Get<Text>("/MatchHud/PlayerPanel/Hits/Value");
  }

  /// The human player (id 0) and pBlue - 1 Blue and pRed Red bots, listed in that order, with a
  /// ball each; bots stand on their half.
  void AddTeams(int pBlue, int pRed) {
    AddListed(0, 0, {0, 0, -4});
    for (int i = 1; i < pBlue; ++i) AddListed(i, 0, {-4.0f + 2.0f * i, 0, -6});
    // Red ids start at 5 whatever the size of Blue, so ids stay distinct with up to five Blue
    // players. AddTeams(3, 2) lists 0, 1, 2, 5, 6.
    for (int i = 0; i < pRed; ++i) AddListed(5 + i, 1, {-4.0f + 2.0f * i, 0, 6});
    for (int i = 0; i < pBlue + pRed; ++i) AddBall(-4.0f + i, 0);
  }

  SceneObject* Obj(const std::string& pPath) {
    SceneObject* o = GetScene().Find(pPath);
    // The failure is recorded without stopping the test, and the caller gets null.
    if (!o) ADD_FAILURE() << "no object " << pPath;
    return o;
  }
  template <class T>
  T* Get(const std::string& pPath) {
    SceneObject* o = Obj(pPath);
    // Null can mean a missing object, already reported by Obj, or an object without this
    // component, which is not reported here.
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool Shown(const std::string& pPath) { return Obj(pPath)->ActiveInHierarchy(); }

  /// Every analytics event sent so far.
  std::vector<nlohmann::json> Events() const {
    // The file is read anew on each call, so events sent between two calls show up in the second.
    // Lines without a "status" field are left out.
    std::vector<nlohmann::json> aOut;
    for (nlohmann::json& j : ReadJsonLines(Folder() / "analytics.jsonl"))
      if (j.contains("status")) aOut.push_back(std::move(j));
    return aOut;
  }

  TimerScript* mTimer = nullptr;
  PseudoNetworkScript* mNetwork = nullptr;
  AnalyticsManager* mAnalytics = nullptr;
  std::unique_ptr<AnalyticsService> mService;
  SceneObject* mJoystick = nullptr;
  SceneObject* mPowerButtons = nullptr;
};

}  // namespace vx::test
