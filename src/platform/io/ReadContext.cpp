#include "platform/io/ReadContext.h"

#include "platform/runtime/Scene.h"

namespace vx {

void ReadContext::RunDeferred() {
  // Resolving may add no further work, but move the list out so a throw leaves nothing behind.
  auto aDeferred = std::move(mDeferred);
  mDeferred.clear();
  for (Deferred& d : aDeferred) {
    mFile = d.mFile;
    mFileRoot = d.mFileRoot;
    mObjectPath = d.mObjectPath;
    mField = d.mField;
    d.mResolve(*this);
  }
  mObjectPath.clear();
  mField.clear();
}

SceneObject* ReadContext::ResolvePath(const std::string& pPath) {
  std::string_view aRest = pPath;
  const SceneObject* aAt = nullptr;  // nullptr: the scene's roots
  if (pPath == "~" || pPath.rfind("~/", 0) == 0) {
    aAt = mFileRoot;
    aRest.remove_prefix(1);
    if (aRest.empty()) return mFileRoot;
  } else if (pPath.empty() || pPath.front() != '/') {
    return nullptr;
  }
  // Walk step by step so that a name shared by two siblings is reported, not silently picked.
  bool aFirst = true;
  while (!aRest.empty()) {
    while (!aRest.empty() && aRest.front() == '/') aRest.remove_prefix(1);
    if (aRest.empty()) break;
    const auto aSlash = aRest.find('/');
    const std::string_view aName = aRest.substr(0, aSlash);
    aRest = aSlash == std::string_view::npos ? std::string_view{} : aRest.substr(aSlash);
    const SceneObject* aMatch = nullptr;
    int aMatches = 0;
    const std::size_t aCount = aAt ? aAt->ChildCount() : mScene->RootCount();
    for (std::size_t i = 0; i < aCount; ++i) {
      const SceneObject* aChild = aAt ? aAt->GetChild(i) : mScene->GetRoot(i);
      if (aChild->Name() == aName && !aChild->IsDestroyPending()) {
        aMatch = aChild;
        ++aMatches;
      }
    }
    if (aMatches > 1) Fail("ambiguous path \"" + pPath + "\": two objects are named \"" + std::string(aName) + "\"");
    if (!aMatch) return nullptr;
    aAt = aMatch;
    aFirst = false;
  }
  return aFirst && !aAt ? nullptr : const_cast<SceneObject*>(aAt);
}

}  // namespace vx
