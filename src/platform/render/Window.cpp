#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/core.h>

#include <cstdlib>

#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/runtime/Engine.h"

#if defined(__SANITIZE_ADDRESS__)
#define VX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_LEAK_CHECKED 1
#endif
#endif
#ifdef VX_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace vx {

namespace {
double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

Window& Window::Instance() {
  static Window aWindow;
  return aWindow;
}

bool Window::Open(const Options& o) {
  if (mWindow) return true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // A hidden window (screenshots, benchmarks) needs no display: draw offscreen when there is none.
    // A window to look at does: without one SDL would fall back to drawing where nobody sees it.
    // (A page always has its canvas.)
#ifdef __EMSCRIPTEN__
    const bool aNoDisplay = false;
#else
    const bool aNoDisplay = !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
#endif
    if (aNoDisplay && o.mVisible) {
      fmt::print(stderr,
                 "vexhurl: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): run with --headless --frames N, "
                 "or draw without a display with SDL_VIDEODRIVER=offscreen\n");
      return false;
    }
    if (aNoDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      fmt::print(stderr, "vexhurl: cannot start video: {}\n", SDL_GetError());
      return false;
    }
    mOwnsVideo = true;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2 is GLES 3.0; a desktop core profile cannot be had in a browser.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 aFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!o.mVisible) aFlags |= SDL_WINDOW_HIDDEN;
  if (o.mFullScreen) aFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  mWindow = SDL_CreateWindow(o.mTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.mWidth, o.mHeight, aFlags);
  if (!mWindow) {
    fmt::print(stderr, "vexhurl: cannot open a window: {}\n", SDL_GetError());
    if (mOwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    mOwnsVideo = false;
    return false;
  }
  mContext = SDL_GL_CreateContext(mWindow);
  if (!mContext) {
    fmt::print(stderr, "vexhurl: cannot make a GL 3.3 core context: {}\n", SDL_GetError());
    SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    if (mOwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    mOwnsVideo = false;
    return false;
  }
  SDL_GL_MakeCurrent(mWindow, mContext);
  SDL_GL_SetSwapInterval(0);  // pacing is ours: vsync would fight the target frame rate
  const char* aVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  mGlVersion = aVersion ? aVersion : "";
  // A GLES context (WebGL 2 in a page) compiles the shaders under the ES header.
  Shader::UseEsHeader(mGlVersion.rfind("OpenGL ES", 0) == 0);
  mFullScreen = o.mFullScreen;
  Screen::SetFullScreenFlag(mFullScreen);
  RefreshSize();
  SDL_AddEventWatch(&Window::Watch, this);
  mNextFrame = Now();
  return true;
}

#ifdef VX_LEAK_CHECKED
namespace {
// Under the leak checker: keeps every module loaded now (the graphics driver among them) loaded to
// the end of the program. The driver keeps a few allocations it never frees; once it is unloaded
// the report can no longer name it ("<unknown module>") and the suppressions, which match module
// names (tests/support/lsan.supp), miss. Pinned, it is named and suppressed like the rest.
void PinLoadedModules() {
  std::vector<std::string> aNames;
  dl_iterate_phdr(
      [](dl_phdr_info* pInfo, std::size_t, void* pOut) {
        if (pInfo->dlpi_name && *pInfo->dlpi_name) static_cast<std::vector<std::string>*>(pOut)->push_back(pInfo->dlpi_name);
        return 0;
      },
      &aNames);
  for (const std::string& n : aNames) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace
#endif

void Window::Close() {
  if (!mWindow) return;
#ifdef VX_LEAK_CHECKED
  PinLoadedModules();
#endif
  SDL_DelEventWatch(&Window::Watch, this);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
  SDL_DestroyWindow(mWindow);
  mWindow = nullptr;
  mContext = nullptr;
  if (mOwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  mOwnsVideo = false;
}

void Window::SetFullScreen(bool pOn) {
  mFullScreen = pOn;
  Screen::SetFullScreenFlag(pOn);
  if (mWindow) {
    SDL_SetWindowFullscreen(mWindow, pOn ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
  }
}

void Window::RefreshSize() {
  if (!mWindow) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(mWindow, &w, &h);
  // An empty size is ignored, keeping the last usable one. The size is in pixels, which on
  // high-DPI screens can exceed the window's own units.
  if (w > 0 && h > 0) Screen::SetSize(w, h);
}

int Window::Watch(void* pSelf, SDL_Event* e) {
  auto* aSelf = static_cast<Window*>(pSelf);
  switch (e->type) {
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e->window.event == SDL_WINDOWEVENT_RESIZED) aSelf->RefreshSize();
      if (e->window.event == SDL_WINDOWEVENT_RESTORED) Engine::Instance().ResetAccumulator();  // un-minimised
      break;
    case SDL_KEYDOWN:
      // Holding the key sends repeats, which would otherwise flip the mode back and forth.
      if (e->key.keysym.sym == SDLK_F11 && !e->key.repeat) aSelf->ToggleFullScreen();
      break;
    case SDL_QUIT:
      Engine::Instance().RequestQuit();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      // Back from the background: the time away is not owed to physics.
      Engine::Instance().ResetAccumulator();
      break;
    default:
      break;
  }
  return 1;
}

void Window::Present() {
  if (!mWindow) return;
  SDL_GL_SwapWindow(mWindow);
#ifdef __EMSCRIPTEN__
  return;  // the browser's frame callback paces the frames; a wait here would only block the page
#endif
  const int aFps = Screen::TargetFrameRate();
  if (aFps <= 0) return;
  const double aPeriod = 1.0 / aFps;
  mNextFrame += aPeriod;
  double aNow = Now();
  if (mNextFrame < aNow - aPeriod) mNextFrame = aNow;  // far behind (a stall): do not race to catch up
  // Sleep most of the wait, then spin the last millisecond for an even cadence.
  while (aNow < mNextFrame) {
    const double aLeft = mNextFrame - aNow;
    if (aLeft > 0.002) SDL_Delay(static_cast<Uint32>((aLeft - 0.001) * 1000.0));
    aNow = Now();
  }
}

}  // namespace vx
