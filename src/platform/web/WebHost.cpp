/*
 * Passes calls between the game and the web page, where work finishes long after the call that
 * started it. Callbacks therefore wait in file globals until JavaScript or the browser's frame
 * loop reaches them through plain functions. Mounting starts an asynchronous read whose completion
 * runs the ready callback; storing shares the sync flags on Module that mounting resets. Outside
 * the browser the same calls run directly or do nothing.
 */
#include "platform/web/WebHost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

namespace vx {

#ifdef __EMSCRIPTEN__

namespace {
std::function<void()> gReady;
std::function<bool()> gFrame;
std::function<std::string()> gProbe;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_probe() {
  // Static, so the returned pointer outlives the call; the next probe overwrites the text.
  static std::string sText;
  sText = gProbe ? gProbe() : std::string("{}");
  return sText.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void vx_storage_ready() {
  // gReady is emptied before it runs, so a second call finds nothing to run.
  if (auto aReady = std::exchange(gReady, nullptr)) aReady();
}

namespace {
void OneFrame() {
  if (gFrame && !gFrame()) {
    gFrame = nullptr;
    emscripten_cancel_main_loop();
  }
}
}  // namespace

void WebHost::MountStorage(const std::string& pFolder, std::function<void()> pReady) {
  gReady = std::move(pReady);
  // A failed read (private browsing without IndexedDB) still starts the game: it then stores for
  // this visit only.
  EM_ASM(
      {
        const aFolder = UTF8ToString($0);
        FS.mkdirTree(aFolder);
        FS.mount(IDBFS, {}, aFolder);
        FS.syncfs(true, function(aError) {
          if (aError) console.warn('vexhurl: stored settings could not be read', aError);
          Module.vxSyncing = false;
          Module.vxSyncAgain = false;
          _vx_storage_ready();
        });
      },
      pFolder.c_str());
}

void WebHost::Persist() {
  // One sync at a time: writes made while one runs are carried by the one after it.
  EM_ASM({
    if (Module.vxSyncing) {
      Module.vxSyncAgain = true;
      return;
    }
    Module.vxSyncing = true;
    const aSync = function() {
      FS.syncfs(false, function(aError) {
        if (aError) console.warn('vexhurl: settings could not be stored', aError);
        // Three calls during one sync set the flag once and so cause a single further sync.
        if (Module.vxSyncAgain) {
          Module.vxSyncAgain = false;
          aSync();
        } else {
          Module.vxSyncing = false;
          Module.vxStoredWrites = (Module.vxStoredWrites || 0) + 1;
        }
      });
    };
    aSync();
  });
}

void WebHost::RunFrames(std::function<bool()> pFrame) {
  gFrame = std::move(pFrame);
  // Rate 0 follows the browser's own frame callback; false lets this call return normally instead
  // of unwinding the caller's stack.
  emscripten_set_main_loop(&OneFrame, 0, false);
}

void WebHost::SetProbe(std::function<std::string()> pProbe) { gProbe = std::move(pProbe); }

void WebHost::FirstFrameShown() {
  EM_ASM({
    if (Module.onFirstFrame) Module.onFirstFrame();
  });
}

#else

void WebHost::MountStorage(const std::string&, std::function<void()> pReady) { pReady(); }
void WebHost::Persist() {}
void WebHost::RunFrames(std::function<bool()> pFrame) {
  while (pFrame()) {
  }
}
void WebHost::FirstFrameShown() {}
void WebHost::SetProbe(std::function<std::string()>) {}

#endif

}  // namespace vx
