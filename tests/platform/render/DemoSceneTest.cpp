/*
 * Loads scenes from JSON, one from disk and others written inline, and checks what the loader
 * builds or refuses. A loaded scene goes to SceneManager's Activate, and the tests then read it
 * back through ActiveScene and look objects up by slash-separated path. The refusal cases stop
 * earlier: the load itself has to throw, so nothing is activated there.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/io/SceneFileError.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/ClipPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel3D.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenStick.h"
#include "support/EngineFixture.h"

namespace vx::test {

class DemoSceneTest : public EngineFixture {};

TEST_F(DemoSceneTest, CourtLoadsWithItsPlayersBallsAndControls) {
  SceneManager::Instance().Activate(SceneLoader::LoadFile("scenes/demo.json"));
  Scene& s = *SceneManager::Instance().ActiveScene();
  Engine::Instance().RunFrame(1.0f / 60);
  SceneObject* aPlayers = s.Find("/Players");
  // Fatal on purpose: the next line dereferences the pointer, so the test has to end here if the
  // path finds nothing.
  ASSERT_NE(aPlayers, nullptr);
  EXPECT_EQ(aPlayers->ChildCount(), 10u);
  EXPECT_EQ(s.Find("/Balls")->ChildCount(), 8u);
  ASSERT_NE(Camera::Main(), nullptr);
  EXPECT_EQ(s.FindComponents<OnScreenStick>().size(), 1u);
  EXPECT_EQ(s.Find("/Canvas/PowerButtons")->GetComponentsInChildren<Button>().size(), 2u);
  EXPECT_FALSE(s.FindComponents<ParticleEffect>().empty());
  // The players' clips answer by the names the game plays.
  ClipPlayer* c = s.Find("/Players/Blue0")->GetComponent<ClipPlayer>();
  ASSERT_NE(c, nullptr);
  for (const char* n : {"idle@loop", "run@loop", "sit_idle@loop", "cheer", "dance", "mourn"}) EXPECT_TRUE(c->HasClip(n)) << n;
  EXPECT_EQ(s.Find("/Players/Red1/NameTag")->GetComponent<TextLabel3D>()->GetText(), "Nova");
  // Team bodies share one material per team.
  auto* a = s.Find("/Players/Blue1/Model/Body")->GetComponent<MeshRenderer>();
  auto* b = s.Find("/Players/Blue3/Model/Body")->GetComponent<MeshRenderer>();
  // Compares the two renderers' materials themselves, not their colours, so two equal-looking
  // copies would fail.
  EXPECT_EQ(a->GetMaterial(), b->GetMaterial());
}

TEST_F(DemoSceneTest, PresentationFieldsWithUnknownNamesAreRefusedWithTheirPlace) {
  // Each case pairs one component's JSON with a piece of the error message it must cause.
  const struct {
    const char* mComponent;
    const char* mWant;
  } kCases[] = {
      {R"({"type": "MeshRenderer", "mMesh": "teapot"})", "unknown mesh"},
      {R"({"type": "MeshRenderer", "mMesh": "torus:0.5:0.1:24:3333333333333333333333338"})", "unknown mesh"},
      {R"({"type": "MeshRenderer", "mMesh": "sphere:nan"})", "unknown mesh"},
      {R"({"type": "MeshRenderer", "mMaterial": {"mColor": "#FF0000"}})", "needs \"mName\""},
      {R"({"type": "Image", "mSprite": "icon:unicorn"})", "unknown icon"},
      {R"({"type": "Image", "mSprite": "plasma:#FF0000"})", "unknown texture"},
      {R"({"type": "AudioSource", "mClip": "Kazoo"})", "no sound clip"},
      {R"({"type": "ParticleEffect", "mShape": "Spiral"})", "unknown value"},
  };
  for (const auto& c : kCases) {
    // Wraps the component in the smallest scene around it: the first case becomes {"objects":
    // [{"name": "Thing", "components": [{"type": "MeshRenderer", "mMesh": "teapot"}]}]}, which
    // puts the fault at path /Thing.
    const std::string aText = std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.mComponent + "]}]}";
    try {
      SceneLoader::LoadText(aText, "bad.json");
      // Reached only when the load did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted " << c.mComponent;
    } catch (const SceneFileError& e) {
      const std::string w = e.what();
      // The message must tell the reason, the source name handed to LoadText and the path of the
      // object at fault.
      EXPECT_NE(w.find(c.mWant), std::string::npos) << w;
      EXPECT_NE(w.find("bad.json"), std::string::npos) << w;
      EXPECT_NE(w.find("/Thing"), std::string::npos) << w;
    }
  }
}

TEST_F(DemoSceneTest, InlineMaterialIsSharedByNameAndItsTextureChangesEverywhere) {
  // A defines the material inline; B gives only its name and mentions no texture.
  const char* kText = R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "mMesh": "plane", "mMaterial": {"mName": "ArenaFloor", "mTexture": "checks"}}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "mMesh": "plane", "mMaterial": "ArenaFloor"}]}]})";
  SceneManager::Instance().Activate(SceneLoader::LoadText(kText, "floor.json"));
  Scene& s = *SceneManager::Instance().ActiveScene();
  auto* a = s.Find("/A")->GetComponent<MeshRenderer>();
  auto* b = s.Find("/B")->GetComponent<MeshRenderer>();
  ASSERT_EQ(a->GetMaterial(), b->GetMaterial());
  // The change goes through the name lookup, not through either renderer, so B shows the new
  // texture only if the name leads to the very material it holds.
  Material::Find("ArenaFloor")->SetTexture(Texture::Get("stripes:#FF0000:#00FF00:4"));
  EXPECT_EQ(b->GetMaterial()->GetTexture()->Name(), "stripes:#FF0000:#00FF00:4");
}

}  // namespace vx::test
