// The store drawn over the menu scene: it fills the screen, the hat turns in its window, and each
// section shows its own details there. With VEXHURL_SHOT_DIR set, each view is saved as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "flow/UIManager.h"
#include "platform/io/SceneLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "progression/CharacterSelectScreen.h"
#include "progression/StoreManager.h"
#include "support/EngineFixture.h"
#include "support/RenderedFixture.h"
#include "support/StoreFixture.h"

namespace vx {
namespace {

// Puts the store fixture on top of a real render window, so that checks can be made on drawn
// pixels and not only on objects. The order within a test matters: BuildMenu, open the store,
// DressModels, then DrawAndSave before the first call to At.
class CharacterSelectScreenRendered : public test::StoreFixture<test::EngineFixture> {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;
  struct Pixel {
    int r, g, b;
  };

  // The window has to be open before a frame can be drawn, and the UI is registered as an overlay
  // so that DrawFrame draws it over the scene.
  void SetUp() override {
    StoreFixture::SetUp();
    test::OpenRenderWindow(kWidth, kHeight);
    Renderer::Instance().AddOverlay(UiSystem::Instance());
  }
  // Undoes SetUp in reverse, so the renderer lets go of the UI before the window and the fixture's
  // state are taken down.
  void TearDown() override {
    Renderer::Instance().RemoveOverlay(UiSystem::Instance());
    test::CloseRenderWindow();
    StoreFixture::TearDown();
  }

  /// The menu scene with a small catalogue of its own.
  void BuildMenu() {
    // The practice scene replaces the fixture's own, which gives the store something to cover.
    Scene& s = UseScene(SceneLoader::LoadFile("scenes/practice.json", 0));
    StoreManager& c = s.CreateObject("Catalogue").AddComponent<StoreManager>();
    const char* aHats[] = {"Cap", "Beanie", "Cowboy", "Top Hat", "Viking", "Crown", "Laurel"};
    const int aCosts[] = {0, 120, 180, 300, 0, 450, 0};
    for (int i = 0; i < 7; ++i) {
      StoreManager::AccessoryInfo h;
      // Hats 4 and 6 are the achievement ones; their cost stays 0 because they are earned and not
      // sold.
      h.mTitle = aHats[i], h.mSerialId = i, h.mCost = aCosts[i], h.mAchievementAccessory = i == 4 || i == 6;
      c.mAccessoryInfo.push_back(h);
    }
    const char* aArenas[][2] = {{"Gym", "wood:#F0B873:#DFA05C"}, {"Beach", "noise"}, {"Neon", "grid"}};
    for (int i = 0; i < 3; ++i) {
      StoreManager::ArenaInfo a;
      // Gives unlock levels 1, 3 and 5 and costs 0, 150 and 300.
      a.mArenaName = aArenas[i][0], a.mSerialId = i, a.mUnlockLevel = 1 + 2 * i, a.mCost = 150 * i;
      a.mDisplayPicture = a.mMainTexture = Texture::Get(aArenas[i][1]);
      c.mArenaInfo.push_back(a);
    }
    SettingsStore& p = SettingsStore::Instance();
    // Saved before Build and the first frames, so that what starts up there already finds these
    // coins, levels and owned goods.
    p.SetAll({{"PlayerCoins", 420}, {"Trophies", 35}, {"PlayerLevel", 3}, {"PlayerKills", 12}, {"AccessoryBoughtState0", 1},
              {"AccessoryBoughtState2", 1}, {"PlayerAccessory", 2}, {"BallPowerCountMeteorThrow", 2}});
    Build();
    Frames(3);
  }

  /// A simple hat on each model the screen made (the catalogue here has no models of its own).
  void DressModels(CharacterSelectScreen& pScreen) {
    SceneObject& aModels = *pScreen.characterParent;
    const Color aColours[] = {{1, 0.36f, 0.36f, 1}, {0.36f, 0.78f, 1, 1}, {0.78f, 0.53f, 0.29f, 1}, {0.19f, 0.19f, 0.25f, 1},
                              {0.75f, 0.78f, 0.85f, 1}, {1, 0.82f, 0.23f, 1}, {0.42f, 0.84f, 0.42f, 1}};
    for (std::size_t i = 0; i < aModels.ChildCount(); ++i) {
      SceneObject& m = *aModels.GetChild(i);
      // The index in the name gives each hat a material of its own. With one shared name
      // GetOrCreate would hand back the same material, and the last colour set would apply to all
      // hats.
      auto aMaterial = Material::GetOrCreate(std::string("TestHat") + std::to_string(i));
      aMaterial->SetColor(aColours[i % 7]);
      SceneObject& aCrown = GetScene().CreateObject("Crown", &m);
      // The crown sits above the brim, which is a cylinder flattened to a height of 0.04.
      aCrown.GetTransform().SetLocalPosition({0, 0.3f, 0});
      aCrown.GetTransform().SetLocalScale({0.55f, 0.3f, 0.55f});
      MeshRenderer& r = aCrown.AddComponent<MeshRenderer>();
      // Odd hats get a cylinder and even ones a cone, so hat 1, the one drawn in the test, has a
      // cylinder.
      r.mMesh = Mesh::Get(i % 2 ? "cylinder" : "cone"), r.mMaterial = aMaterial;
      SceneObject& aBrim = GetScene().CreateObject("Brim", &m);
      aBrim.GetTransform().SetLocalScale({1.0f, 0.04f, 1.0f});
      MeshRenderer& b = aBrim.AddComponent<MeshRenderer>();
      b.mMesh = Mesh::Get("cylinder"), b.mMaterial = aMaterial;
    }
  }

  void DrawAndSave(const char* pName) {
    Frames(45);  // the list's scroll tween and the model's turn
    // Draws the frame whose pixels are read next; At works on that copy until the following call
    // replaces it.
    Renderer::Instance().DrawFrame(GetScene());
    int w = 0, h = 0;
    ASSERT_TRUE(Renderer::Instance().ReadPixels(mPixels, w, h));
    // Without the variable no file is written and the pixel checks run just the same.
    if (const char* aDir = std::getenv("VEXHURL_SHOT_DIR")) {
      EXPECT_TRUE(Renderer::Instance().SaveScreenshot(GetScene(), (std::filesystem::path(aDir) / pName).string()));
    }
  }
  // Takes a point as fractions of the window from its top left corner; both must be below 1. The
  // rows in mPixels run from the bottom up with four bytes a pixel, hence the flip. At(0.06, 0.36)
  // gives x = 76 and y = 259, so row 719 - 259 = 460 and byte (460 * 1280 + 76) * 4 = 2355504.
  Pixel At(float pX, float pY) const {
    const int x = static_cast<int>(pX * kWidth), y = static_cast<int>(pY * kHeight);
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
  }
  // Allows 8 steps of difference in each channel, so small shading or rounding differences do not
  // fail a check.
  static bool Near(Pixel p, int r, int g, int b) { return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8; }
  std::vector<uint8_t> mPixels;
};

TEST_F(CharacterSelectScreenRendered, TheStoreCoversTheMenuAndShowsEachSectionInItsWindow) {
  BuildMenu();
  UIManager::mInstance->OpenStore();
  // Lets the screen come up before it is looked for and its models are dressed.
  Frames(1);
  CharacterSelectScreen* aScreen = GetScene().Find("/Store")->GetComponent<CharacterSelectScreen>();
  ASSERT_NE(aScreen, nullptr);
  DressModels(*aScreen);
  // The index is set first because SwitchPanel shows the item at the current index of the section
  // it opens; here that is the second hat.
  aScreen->currentIndexCount = 1;
  aScreen->SwitchPanel(1);
  DrawAndSave("store_hats.png");
  // The backdrop hides the practice match; the model window (left card) shows the stage, with the
  // hat in the middle of it.
  EXPECT_TRUE(Near(At(0.355f, 0.3f), 0x0F, 0x15, 0x30));
  // A point in the window beside the hat, where the plain stage shows. The same colour is the
  // reference for the two checks that follow.
  EXPECT_TRUE(Near(At(0.06f, 0.36f), 0x26, 0x33, 0x6B));
  // The middle of the same window must differ from the stage colour, which proves that something
  // is drawn there.
  EXPECT_FALSE(Near(At(0.185f, 0.5f), 0x26, 0x33, 0x6B)) << "no hat in the window";

  // Back to the first item, so that the powers section opens on its first power.
  aScreen->currentIndexCount = 0;
  aScreen->SwitchPanel(2);
  DrawAndSave("store_powers.png");
  EXPECT_FALSE(Near(At(0.06f, 0.36f), 0x26, 0x33, 0x6B)) << "the power's card covers the stage";
  aScreen->SwitchPanel(4);
  // From index 0 this moves on to the second arena. The view is drawn and read back, without a
  // check on single pixels.
  aScreen->OnNextButtonClicked();
  DrawAndSave("store_arenas.png");
}

}  // namespace
}  // namespace vx
