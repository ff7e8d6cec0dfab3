// A player body's identity is read from the scene file by the field names the game uses.
#include "core/PlayerProperties.h"

#include <gtest/gtest.h>

#include "platform/io/SceneLoader.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class PlayerPropertiesTest : public test::EngineFixture {};

TEST_F(PlayerPropertiesTest, SceneFileSetsEveryField) {
  // The two links are written as scene paths, so the checks compare what they lead to with what
  // Find returns for the same path.
  Scene& s = UseScene(SceneLoader::LoadText(R"({ "objects": [
    { "name": "Bot", "children": [ { "name": "Model" }, { "name": "Head" } ],
      "components": [ { "type": "PlayerProperties", "mPlayerId": 6, "mTeamId": 1, "mModel": "/Bot/Model",
        "mTeamColor": "#FF0000", "mPlayerColor": "#00FF0080", "mHeadPlace": "/Bot/Head" } ] } ] })",
                                            "bots.json"));
  Build();
  const auto* p = s.Find("/Bot")->GetComponent<PlayerProperties>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mPlayerId, 6);
  EXPECT_EQ(p->mTeamId, 1);
  EXPECT_EQ(p->mModel.Get(), s.Find("/Bot/Model"));
  EXPECT_EQ(p->mHeadPlace.Get(), s.Find("/Bot/Head"));
  // Six hex digits leave alpha out, and it then reads as 1, fully opaque.
  EXPECT_EQ(p->mTeamColor, (Color{1, 0, 0, 1}));
  EXPECT_EQ(p->mPlayerColor.g, 1.0f);
  // With eight digits the last pair is alpha: 80 in hex is 128, so 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(p->mPlayerColor.a, 128.0f / 255.0f);
}

}  // namespace
}  // namespace vx
