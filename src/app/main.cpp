// vexhurl: the game's executable.
#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include <string>
#include <vector>

#include "platform/web/WebHost.h"

// In a page the settings live in the browser's storage: the game starts once they have been read,
// and its frames then run from the browser's frame callback.
int main(int argc, char** argv) {
  static std::vector<std::string> sWords(argv, argv + argc);
  sWords.insert(sWords.end(), {"--data-dir", "/vexhurl"});
  vx::WebHost::MountStorage("/vexhurl", [] {
    static std::vector<char*> sArgs;
    for (std::string& w : sWords) sArgs.push_back(w.data());
    vx::app::Main(static_cast<int>(sArgs.size()), sArgs.data());
  });
  return 0;
}
#else
int main(int argc, char** argv) { return vx::app::Main(argc, argv); }
#endif
