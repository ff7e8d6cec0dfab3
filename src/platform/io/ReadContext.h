#pragma once
// What a field reader needs: where it is (for error messages) and a list of references to resolve
// once every object of the file exists.
#include <functional>
#include <string>
#include <vector>

#include "platform/io/SceneFileError.h"

namespace vx {

class Scene;
class SceneObject;

class ReadContext {
 public:
  ReadContext(std::string pFile, Scene& pScene, SceneObject* pFileRoot)
      : mFile(std::move(pFile)), mScene(&pScene), mFileRoot(pFileRoot) {}

  const std::string& File() const { return mFile; }
  Scene& GetScene() const { return *mScene; }
  /// The root object of the file being read ("~/" paths start there); the scene root when null.
  SceneObject* FileRoot() const { return mFileRoot; }
  void SetFileRoot(SceneObject* pRoot) { mFileRoot = pRoot; }

  /// The object path and field being read, for error messages.
  std::string mObjectPath;
  std::string mField;

  [[noreturn]] void Fail(const std::string& pWhat) const { throw SceneFileError(mFile, mObjectPath, mField, pWhat); }

  /// Runs after all objects of the file exist (reference resolution). The location is kept for errors.
  void Defer(std::function<void(ReadContext&)> pResolve) {
    mDeferred.push_back({mObjectPath, mField, std::move(pResolve)});
  }
  void RunDeferred();

  /// Finds an object by a reference path: "/A/B" in the scene, "~/A/B" (or "~") from the file root.
  SceneObject* ResolvePath(const std::string& pPath) const;

 private:
  struct Deferred {
    std::string mObjectPath, mField;
    std::function<void(ReadContext&)> mResolve;
  };
  std::string mFile;
  Scene* mScene;
  SceneObject* mFileRoot;
  std::vector<Deferred> mDeferred;
};

}  // namespace vx
