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

  /// Reading another file (a template) inside this one: messages and "~/" paths follow it.
  void SetFile(std::string pFile) { mFile = std::move(pFile); }

  /// The templates being read, outermost first: a template met again inside itself is a cycle.
  std::vector<std::string> mTemplates;

  /// Runs after all objects exist (reference resolution), with the file, file root and location
  /// it was deferred at.
  void Defer(std::function<void(ReadContext&)> pResolve) {
    mDeferred.push_back({mFile, mFileRoot, mObjectPath, mField, std::move(pResolve)});
  }
  void RunDeferred();

  /// Finds an object by a reference path: "/A/B" in the scene, "~/A/B" (or "~") from the file root.
  /// Fails when a step of the path names two siblings (the path would be ambiguous).
  SceneObject* ResolvePath(const std::string& pPath);

 private:
  struct Deferred {
    std::string mFile;
    SceneObject* mFileRoot;
    std::string mObjectPath, mField;
    std::function<void(ReadContext&)> mResolve;
  };
  std::string mFile;
  Scene* mScene;
  SceneObject* mFileRoot;
  std::vector<Deferred> mDeferred;
};

}  // namespace vx
