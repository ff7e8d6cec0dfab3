/*
 * Brings up the window, renderer, sound, input and interface in a fixed order and takes them down
 * again. Three file-level variables carry the state between calls: whether the start succeeded,
 * whether a real window is open, and the save notice object. A second start or a second stop
 * returns at once, and a headless run skips only the window and renderer steps while still
 * registering input and interface.
 */
#include "app/Presentation.h"

#include <fmt/core.h>

#include <cstdio>
#include <memory>

#include "app/SaveNotice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace vx::app {

namespace {
bool gStarted = false;
bool gWindow = false;
std::unique_ptr<SaveNotice> gSaveNotice;
}  // namespace

bool ParseWindowSize(const std::string& pText, int& pWidth, int& pHeight) {
  int w = 0, h = 0;
  char aX = 0, aExtra = 0;
  // Exactly three conversions must succeed. "1280x" gives two, and "1280x720p" gives four because
  // the last %c catches trailing text.
  if (std::sscanf(pText.c_str(), "%d%c%d%c", &w, &aX, &h, &aExtra) != 3 || (aX != 'x' && aX != 'X')) return false;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  // Written only after every check, so a refused text leaves the caller's values alone.
  pWidth = w;
  pHeight = h;
  return true;
}

bool StartPresentation(const PresentationOptions& o) {
  if (gStarted) return true;
  int w = 1280, h = 720;
  if (!o.mWindowSize.empty() && !ParseWindowSize(o.mWindowSize, w, h)) {
    fmt::print(stderr, "vexhurl: --window wants WIDTHxHEIGHT, such as 1280x720 (got \"{}\")\n", o.mWindowSize);
    return false;
  }
  if (!o.mFontPath.empty() || !o.mFontBoldPath.empty()) Font::SetPaths(o.mFontPath, o.mFontBoldPath);
  Screen::SetSize(w, h);
  Engine& aEngine = Engine::Instance();
  aEngine.SetHeadless(o.mHeadless);
  aEngine.SetPosesUnseen(o.mHeadless);
  if (!o.mHeadless) {
    Window::Options aWindow;
    aWindow.mWidth = w;
    aWindow.mHeight = h;
    aWindow.mFullScreen = o.mFullscreen;
    aWindow.mVisible = o.mVisible;
    if (!Window::Instance().Open(aWindow)) return false;
    if (!Renderer::Instance().Initialise()) {
      // gStarted is still false here, so StopPresentation would return early and not close this
      // window.
      Window::Instance().Close();
      return false;
    }
    gWindow = true;
  }
  AudioClip::LoadLibrary();
  AudioSystem::Instance().Start(!o.mHeadless && o.mSound);
  Button::sPlayClickSound = [](const std::string& pClip) { AudioSystem::Instance().PlayInterfaceSound(pClip); };

  // Frame order: input reads this frame's events first; the interface then routes new touches
  // to widgets (so the court can tell which touches are its own); drawing comes last.
  InputSystem::Instance().UseSdlEvents(gWindow);
  aEngine.AddSystem(InputSystem::Instance());
  aEngine.AddSystem(UiSystem::Instance());
  gSaveNotice = std::make_unique<SaveNotice>();
  if (gWindow) {
    aEngine.AddSystem(Renderer::Instance());
    Renderer::Instance().AddOverlay(UiSystem::Instance());
  }
  gStarted = true;
  return true;
}

void StopPresentation() {
  if (!gStarted) return;
  Engine& aEngine = Engine::Instance();
  aEngine.RemoveSystem(InputSystem::Instance());
  aEngine.RemoveSystem(UiSystem::Instance());
  aEngine.RemoveSystem(Renderer::Instance());
  Renderer::Instance().RemoveOverlay(UiSystem::Instance());
  // The click hook is dropped before the audio system shuts down, so no button press can reach it
  // afterwards.
  Button::sPlayClickSound = nullptr;
  gSaveNotice.reset();
  AudioSystem::Instance().Shutdown();
  if (gWindow) {
    // The renderer shuts down while the window it draws into is still open.
    Renderer::Instance().Shutdown();
    Window::Instance().Close();
  }
  InputSystem::Instance().UseSdlEvents(false);
  // Clearing both flags lets a later StartPresentation run in full.
  gWindow = false;
  gStarted = false;
}

bool SaveScreenshot(const std::string& pPath) {
  Scene* aScene = SceneManager::Instance().ActiveScene();
  if (!gWindow || !aScene) {
    fmt::print(stderr, "vexhurl: --screenshot needs a window and a scene\n");
    return false;
  }
  return Renderer::Instance().SaveScreenshot(*aScene, pPath);
}

}  // namespace vx::app
