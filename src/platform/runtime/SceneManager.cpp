#include "platform/runtime/SceneManager.h"

#include "platform/runtime/Time.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vx {

SceneManager& SceneManager::Instance() {
  static SceneManager aInstance;
  return aInstance;
}

int SceneManager::BuildIndexOf(std::string_view pName) const {
  for (std::size_t i = 0; i < mBuildList.size(); ++i)
    if (mBuildList[i].mName == pName) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadSceneAsync(int pBuildIndex) {
  if (pBuildIndex < 0 || pBuildIndex >= static_cast<int>(mBuildList.size())) return;
  // A newer request replaces one still pending.
  mPendingIndex = pBuildIndex;
  mPendingFrame = Time::FrameCount();
}

void SceneManager::CompletePendingLoad() {
  if (mPendingIndex < 0 || Time::FrameCount() <= mPendingFrame) return;
  const int aIndex = mPendingIndex;
  mPendingIndex = -1;
  // The old scene is torn down before the new one is built, so that the two (and the new one's
  // parsed file) never take memory together; its survivors wait in a holding scene meanwhile.
  // Building wakes nothing, so every handler runs in the same order as with both at once. A bad
  // file (the builder throws) leaves the survivors alone in the holding scene, now the active one.
  if (mActive) {
    auto aHolding = std::make_unique<Scene>("survivors", mActive->BuildIndex());
    aHolding->CompleteBuild();  // what survivors do meanwhile (add a component, say) acts at once
    mActive->HandOverSurvivors(*aHolding);
    mActive.reset();
    mActive = std::move(aHolding);
  }
  std::unique_ptr<Scene> aNext = mBuilder(mBuildList[static_cast<std::size_t>(aIndex)], aIndex);
  Activate(std::move(aNext));
#if defined(__GLIBC__)
  // The old scene and the new file's parsed text leave free pages all through the heap; the
  // allocator keeps them resident until asked to hand them back.
  malloc_trim(0);
#endif
}

void SceneManager::Activate(std::unique_ptr<Scene> pScene) {
  if (mActive) {
    mActive->HandOverSurvivors(*pScene);
    mActive.reset();
  }
  mActive = std::move(pScene);
  // mActive is already set, so Awake handlers see the new scene as active.
  mActive->CompleteBuild();
  SceneLoaded.Raise(mActive->BuildIndex());
}

void SceneManager::UnloadAll() {
  mActive.reset();
  mPendingIndex = -1;
}

}  // namespace vx
