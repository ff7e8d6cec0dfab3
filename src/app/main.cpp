// vexhurl: the game's executable.
#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/PlayerStats.h"
#include "platform/runtime/SceneManager.h"
#include "platform/web/WebHost.h"

namespace {

// What the browser tests read between taps: the scene shown and where the human player stands.
std::string Probe() {
  nlohmann::json aState = nlohmann::json::object();
  if (const vx::Scene* aScene = vx::SceneManager::Instance().ActiveScene()) aState["scene"] = aScene->Name();
  if (const auto* aMe = vx::PlayerStats::Find(vx::PlayerStats::kHumanPlayerId))
    if (const vx::SceneObject* aBody = aMe->mPlayer.Get()) {
      const vx::Vec3 p = aBody->GetTransform().Position();
      aState["human"] = {p.x, p.y, p.z};
    }
  return aState.dump();
}

}  // namespace

// In a page the settings live in the browser's storage: the game starts once they have been read,
// and its frames then run from the browser's frame callback.
int main(int argc, char** argv) {
  static std::vector<std::string> sWords(argv, argv + argc);
  sWords.insert(sWords.end(), {"--data-dir", "/vexhurl"});
  vx::WebHost::SetProbe(&Probe);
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
