#pragma once
// SceneManager: the build list (index -> scene file), the active scene and asynchronous loads.
// A load asked for in frame N completes at the end of frame N+1: the old scene is torn down (its
// survivors kept aside), then the new one is built, the survivors join it, and SceneLoaded is
// raised with its build index.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Scene.h"

namespace vx {

class SceneManager {
 public:
  struct Entry {
    std::string mName;
    std::string mFile;
  };
  /// Builds a scene (objects and components, not yet awake) for a build-list entry.
  using Builder = std::function<std::unique_ptr<Scene>(const Entry&, int)>;

  static SceneManager& Instance();

  void SetBuildList(std::vector<Entry> pEntries) { mBuildList = std::move(pEntries); }
  const std::vector<Entry>& BuildList() const { return mBuildList; }
  /// The build index of a scene name, or -1.
  int BuildIndexOf(std::string_view pName) const;
  void SetBuilder(Builder pBuilder) { mBuilder = std::move(pBuilder); }

  /// Asks for the scene at pBuildIndex; an index outside the list is ignored.
  void LoadSceneAsync(int pBuildIndex);
  bool LoadPending() const { return mPendingIndex >= 0; }
  /// Replaces the active scene by pScene at once (its survivors kept) and raises SceneLoaded.
  void Activate(std::unique_ptr<Scene> pScene);
  /// Completes a pending load once its frame has passed. Called by the frame loop.
  void CompletePendingLoad();
  Scene* ActiveScene() const { return mActive.get(); }
  /// Tears the active scene down, survivors and all (program exit, tests).
  void UnloadAll();

  /// Raised after a scene has been built and awoken, with its build index.
  Event<int> SceneLoaded;

 private:
  std::vector<Entry> mBuildList;
  Builder mBuilder;
  std::unique_ptr<Scene> mActive;
  int mPendingIndex = -1;
  uint64_t mPendingFrame = 0;
};

}  // namespace vx
