// What a run opens: a headless run plays without ever mapping SDL or the display and sound
// libraries behind it, and a run whose SDL cannot be loaded is refused with a message, not a crash.
#include "app/Presentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/io/SceneLoader.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SdlOnDemand.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "support/ProgramRun.h"
#include "support/StoreTestFolder.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
constexpr int kPlayBuildIndex = 1;

std::string MappedFiles() {
  std::ifstream aMaps("/proc/self/maps");
  return std::string(std::istreambuf_iterator<char>(aMaps), std::istreambuf_iterator<char>());
}

TEST(PresentationTest, HeadlessRunNeverOpensTheWindowStack) {
  test::StoreTestFolder aFolder;
  SettingsStore::UseFolder(aFolder.Path());
  app::PresentationOptions aOptions;
  aOptions.mHeadless = true;
  ASSERT_TRUE(app::StartPresentation(aOptions));
  SceneLoader::InstallBuildList();
  SceneManager::Instance().Activate(SceneLoader::LoadFile("scenes/play.json", kPlayBuildIndex));
  for (int i = 0; i < 180; ++i) Engine::Instance().RunFrame(1.0f / 60.0f);
  // Sounds still keep their state: a click plays for its length on a channel of its own.
  ASSERT_TRUE(Button::sPlayClickSound);
  const int aPlayingBefore = AudioSystem::Instance().PlayingCount();
  Button::sPlayClickSound("ButtonClick");
  EXPECT_EQ(AudioSystem::Instance().PlayingCount(), aPlayingBefore + 1);
  SceneManager::Instance().UnloadAll();
  app::StopPresentation();
  SettingsStore::CloseInstance();

  EXPECT_FALSE(SdlOnDemand::Loaded());
  EXPECT_FALSE(SdlOnDemand::MixerLoaded());
  const std::string aMaps = MappedFiles();
  for (const char* aLibrary : {"libSDL2", "libX11", "libwayland", "libasound", "libpulse", "libGL", "libEGL"})
    EXPECT_EQ(aMaps.find(aLibrary), std::string::npos) << aLibrary << " is mapped";
}

// A stand-in that the dynamic linker refuses takes the place of one library at a time.
TEST(PresentationTest, UnloadableSdlRefusesTheWindowOrSoundWithAMessage) {
  struct Case {
    const char* mLibrary;
    const char* mArgs;
    int mCode;
    const char* mMessage;
  };
  const Case kCases[] = {
      {"libSDL2-2.0.so.0", "--frames 2", 1, "vexhurl: cannot start video: cannot load libSDL2-2.0.so.0"},
      {"libSDL2-2.0.so.0", "--headless --frames 30", 0, ""},
  };
  test::ProgramRun aProgram;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mLibrary) + " " + c.mArgs);
    const fs::path aLibraries = aProgram / "broken-libraries";
    fs::remove_all(aLibraries);
    fs::create_directories(aLibraries);
    std::ofstream(aLibraries / c.mLibrary) << "not a library\n";
    const test::ProgramRun::Outcome o =
        aProgram.Run(c.mArgs, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LD_LIBRARY_PATH='" + aLibraries.string() + "'");
    EXPECT_EQ(o.mCode, c.mCode) << o.mOutput;
    EXPECT_NE(o.mOutput.find(c.mMessage), std::string::npos) << o.mOutput;
  }
}

// With a window the mixer is opened for sound; when it cannot be, the game plays silently.
TEST(PresentationRendered, UnloadableMixerPlaysSilentlyWithAMessage) {
  test::ProgramRun aProgram;
  const fs::path aLibraries = aProgram / "broken-libraries";
  fs::create_directories(aLibraries);
  std::ofstream(aLibraries / "libSDL2_mixer-2.0.so.0") << "not a library\n";
  // In the sanitizer build the exit-time leak check of this run is off: after the failed library
  // load, with the driver's threads about, the leak checker's own thread walk crashes on the
  // thread storage (a fault of the sanitizer runtime, seen on two cores), not of the game.
  const test::ProgramRun::Outcome o =
      aProgram.Run("--frames 5", "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LD_LIBRARY_PATH='" +
                                     aLibraries.string() + "'");
  EXPECT_EQ(o.mCode, 0) << o.mOutput;
  EXPECT_NE(o.mOutput.find("vexhurl: no sound device (cannot load libSDL2_mixer-2.0.so.0"), std::string::npos) << o.mOutput;
}

}  // namespace
}  // namespace vx
