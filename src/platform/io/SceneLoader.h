#pragma once
// Builds scenes and template copies from JSON files.
//
// A scene file:
//   { "settings": { "gravity": [0,-9.81,0], "ignoreLayers": [[15, 16]], "background": "#7FA0D8" },
//     "objects": [ { "name": "Court", "tag": "Untagged", "layer": 0, "active": true,
//                    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//                    "components": [ { "type": "BoxCollider", "mSize": [10, 0.2, 20] } ],
//                    "children": [ ... ] },
//                  { "name": "Ball", "template": "templates/Ball.json", "position": [0, 1, 0] } ] }
// "rotation" is Euler degrees. References name objects by path: "/Court/Net" from the scene root,
// "~/Body" from the root of the file being read (a template's own root); a component is
// "/Managers#BallManagement". A template file holds one object of the same form.
// Every fault is a SceneFileError naming the file, the object path and the field.
#include <memory>
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Scene.h"

namespace vx {

/// A template file named in a scene (a field of type TemplateRef). The file must exist at load.
struct TemplateRef {
  std::string mPath;
  explicit operator bool() const { return !mPath.empty(); }
  /// A copy of the template under pParent (a root of the active scene when null), awake at once
  /// when the scene is built.
  SceneObject& Instantiate(SceneObject* pParent) const;
  SceneObject& Instantiate(Scene& pScene, SceneObject* pParent) const;
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(const Json& j, TemplateRef& v, ReadContext& c);
};

class SceneLoader {
 public:
  /// Builds a scene from a file (relative paths are under the assets folder); not yet awake.
  static std::unique_ptr<Scene> LoadFile(const std::string& pPath, int pBuildIndex = -1);
  /// Builds a scene from JSON text; pFileName is used in messages.
  static std::unique_ptr<Scene> LoadText(const std::string& pText, const std::string& pFileName,
                                         int pBuildIndex = -1);
  /// Copies a template file's object under pParent (a root when null).
  static SceneObject& Instantiate(const std::string& pTemplatePath, Scene& pScene, SceneObject* pParent);
  /// Copies a template given as JSON text (tests).
  static SceneObject& InstantiateText(const std::string& pText, const std::string& pFileName, Scene& pScene,
                                      SceneObject* pParent);
  /// Reads assets/scenes/scenes.json into the scene manager's build list and sets its builder.
  static void InstallBuildList(const std::string& pPath = "scenes/scenes.json");
  /// Forgets cached template files.
  static void ClearCache();
};

}  // namespace vx
