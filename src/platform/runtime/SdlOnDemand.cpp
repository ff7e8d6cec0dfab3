#include "platform/runtime/SdlOnDemand.h"

#ifdef VEXHURL_SDL_ON_DEMAND
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace vx {

namespace {

// The libraries by their sonames, the names the dynamic linker would have looked for.
constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

struct Library {
  const char* mName;
  std::once_flag mOnce;
  void* mHandle = nullptr;
  std::string mError;  // why it could not be opened
};

Library& Sdl() {
  static Library aLibrary{kSdl, {}, nullptr, {}};
  return aLibrary;
}
Library& Mixer() {
  static Library aLibrary{kMixer, {}, nullptr, {}};
  return aLibrary;
}

void* Open(Library& pLibrary) {
  std::call_once(pLibrary.mOnce, [&pLibrary] {
    pLibrary.mHandle = ::dlopen(pLibrary.mName, RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary.mHandle) {
      const char* aWhy = ::dlerror();
      pLibrary.mError = std::string("cannot load ") + pLibrary.mName + (aWhy ? std::string(": ") + aWhy : std::string());
    }
  });
  return pLibrary.mHandle;
}

/// The library's own function of that name, or nullptr when the library cannot be opened.
template <class F>
F* Find(Library& pLibrary, const char* pName) {
  void* aHandle = Open(pLibrary);
  return aHandle ? reinterpret_cast<F*>(reinterpret_cast<std::uintptr_t>(::dlsym(aHandle, pName))) : nullptr;
}

/// A sound device without the mixer fails with the reason it could not be opened.
int MixerMissing() {
  if (auto* aSetError = Find<int(const char*, ...)>(Sdl(), "SDL_SetError")) aSetError("%s", Mixer().mError.c_str());
  return -1;
}

}  // namespace

bool SdlOnDemand::Loaded() { return Sdl().mHandle != nullptr; }
bool SdlOnDemand::MixerLoaded() { return Mixer().mHandle != nullptr; }

}  // namespace vx

// Each function the engine calls stands in for the library's own: it opens the library on the
// first call and passes the call on. Without the library a call fails as the library reports
// failures (-1, null, 0), so the window or the sound device is refused with a message instead.
#define VX_FORWARD(pLibrary, pReturn, pName, pParameters, pArguments, pFailed)                          \
  extern "C" pReturn pName pParameters {                                                              \
    static auto* const aReal = vx::Find<decltype(::pName)>(vx::pLibrary(), #pName);                    \
    if (!aReal) return pFailed;                                                                       \
    return aReal pArguments;                                                                          \
  }

extern "C" const char* SDL_GetError(void) {
  static auto* const f = vx::Find<decltype(::SDL_GetError)>(vx::Sdl(), "SDL_GetError");
  return f ? f() : vx::Sdl().mError.c_str();
}

VX_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 a), (a), -1)
VX_FORWARD(Sdl, void, SDL_QuitSubSystem, (Uint32 a), (a), void())
VX_FORWARD(Sdl, Uint32, SDL_WasInit, (Uint32 a), (a), 0)
VX_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char* a, const char* b), (a, b), SDL_FALSE)
VX_FORWARD(Sdl, char*, SDL_getenv, (const char* a), (a), nullptr)
VX_FORWARD(Sdl, void, SDL_Delay, (Uint32 a), (a), void())
VX_FORWARD(Sdl, Uint64, SDL_GetPerformanceCounter, (void), (), 0)
VX_FORWARD(Sdl, Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
VX_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow, (const char* a, int b, int c, int d, int e, Uint32 f), (a, b, c, d, e, f), nullptr)
VX_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window * a), (a), void())
VX_FORWARD(Sdl, SDL_Window*, SDL_GetWindowFromID, (Uint32 a), (a), nullptr)
VX_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window * a, int* b, int* c), (a, b, c), void())
VX_FORWARD(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * a, Uint32 b), (a, b), -1)
VX_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr a, int b), (a, b), -1)
VX_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * a), (a), nullptr)
VX_FORWARD(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext a), (a), void())
VX_FORWARD(Sdl, int, SDL_GL_MakeCurrent, (SDL_Window * a, SDL_GLContext b), (a, b), -1)
VX_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int a), (a), -1)
VX_FORWARD(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * a), (a), void())
VX_FORWARD(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * a, int* b, int* c), (a, b, c), void())
VX_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * a), (a), 0)
VX_FORWARD(Sdl, void, SDL_AddEventWatch, (SDL_EventFilter a, void* b), (a, b), void())
VX_FORWARD(Sdl, void, SDL_DelEventWatch, (SDL_EventFilter a, void* b), (a, b), void())
VX_FORWARD(Sdl, void, SDL_StartTextInput, (void), (), void())
VX_FORWARD(Sdl, void, SDL_StopTextInput, (void), (), void())
VX_FORWARD(Sdl, SDL_GameController*, SDL_GameControllerOpen, (int a), (a), nullptr)
VX_FORWARD(Sdl, void, SDL_GameControllerClose, (SDL_GameController * a), (a), void())
VX_FORWARD(Sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * a), (a), nullptr)
VX_FORWARD(Sdl, Sint16, SDL_GameControllerGetAxis, (SDL_GameController * a, SDL_GameControllerAxis b), (a, b), 0)
VX_FORWARD(Sdl, Uint8, SDL_GameControllerGetButton, (SDL_GameController * a, SDL_GameControllerButton b), (a, b), 0)
VX_FORWARD(Sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * a), (a), -1)
VX_FORWARD(Sdl, int, SDL_BuildAudioCVT, (SDL_AudioCVT * a, SDL_AudioFormat b, Uint8 c, int d, SDL_AudioFormat e, Uint8 f, int g),
           (a, b, c, d, e, f, g), -1)
VX_FORWARD(Sdl, int, SDL_ConvertAudio, (SDL_AudioCVT * a), (a), -1)

VX_FORWARD(Mixer, int, Mix_OpenAudio, (int a, Uint16 b, int c, int d), (a, b, c, d), vx::MixerMissing())
VX_FORWARD(Mixer, void, Mix_CloseAudio, (void), (), void())
VX_FORWARD(Mixer, int, Mix_QuerySpec, (int* a, Uint16* b, int* c), (a, b, c), 0)
VX_FORWARD(Mixer, int, Mix_AllocateChannels, (int a), (a), 0)
VX_FORWARD(Mixer, Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * a, Uint32 b), (a, b), nullptr)
VX_FORWARD(Mixer, void, Mix_FreeChunk, (Mix_Chunk * a), (a), void())
VX_FORWARD(Mixer, int, Mix_PlayChannel, (int a, Mix_Chunk* b, int c), (a, b, c), -1)
VX_FORWARD(Mixer, int, Mix_HaltChannel, (int a), (a), 0)
VX_FORWARD(Mixer, int, Mix_Volume, (int a, int b), (a, b), 0)

#else

namespace vx {
// SDL is linked as usual (the browser build): it is there from the start.
bool SdlOnDemand::Loaded() { return true; }
bool SdlOnDemand::MixerLoaded() { return true; }
}  // namespace vx

#endif
