/*
 * Builds live scenes and objects from JSON text. Loading a scene and instantiating a template both
 * end in ReadObject and ReadBody, which call each other down the tree; a "template" key makes
 * ReadObject read another file in place of creating the object itself. One ReadContext travels
 * along, holding the current file, object path and field for error messages. Reference fields are
 * only queued during this walk and are resolved by RunDeferred once the whole tree exists. Parsed
 * templates are shared through one cache, which is trimmed after each scene load. Malformed input
 * is reported as SceneFileError.
 */
#include "platform/io/SceneLoader.h"

#include <map>

#include "platform/io/Assets.h"
#include "platform/io/ComponentRegistry.h"
#include "platform/runtime/SceneManager.h"

namespace vx {

namespace {

// Bounds on what a file may build, so that no reader recurses without end: objects nested deeper
// than this (counted from the scene root, through templates), and templates inside templates.
constexpr std::size_t kMaxObjectDepth = 64;
// Counts the entries of ReadContext::mTemplates. InstantiateJson enters its own file there first,
// so an instantiated template can hold 15 further levels, a scene file 16.
constexpr std::size_t kMaxTemplateNesting = 16;

// ReadObject refuses a key that is not in this list, so a new key read in ReadBody must be added
// here too.
constexpr const char* kObjectKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                       "rotation", "scale", "components", "children", "template"};

// Parsed templates. Those that a scene file names are kept only while that file is read (a parsed
// tree takes several times the memory of its text); those instantiated by name, as effects and
// cards are while playing, are kept for the program's lifetime.
struct CachedTemplate {
  Json mJson;
  // Once set it is not cleared again; only ClearCache removes such an entry.
  bool mKept = false;
};
// A std::map because its nodes stay put: ReadObject holds a reference to one parsed tree while
// nested templates insert more.
std::map<std::string, CachedTemplate>& TemplateCache() {
  static std::map<std::string, CachedTemplate> aCache;
  return aCache;
}

/// Forgets the templates that only scene files named.
void DropUnkeptTemplates() {
  // Erasing ends the references TemplateJson gave out for these entries, so this must not run
  // while one of those trees is still being read.
  std::erase_if(TemplateCache(), [](const auto& e) { return !e.second.mKept; });
}

// Turns a parse failure into a SceneFileError with empty object path and field, as no object has
// been reached yet.
Json Parse(const std::string& pText, const std::string& pFile) {
  try {
    return Json::parse(pText);
  } catch (const Json::parse_error& e) {
    // nlohmann's message starts with its own prefix; keep the part that says where and what.
    std::string aWhat = e.what();
    const auto aColon = aWhat.find("parse error");
    throw SceneFileError(pFile, "", "", "malformed JSON: " + (aColon == std::string::npos ? aWhat : aWhat.substr(aColon)));
  }
}

// Returns the parsed tree, reading the file on first use. The key is the path as written, so two
// spellings of one path give two entries. pKeep can only raise an entry to kept: a later call with
// false leaves it kept.
const Json& TemplateJson(const std::string& pPath, ReadContext& c, bool pKeep = false) {
  auto& aCache = TemplateCache();
  auto it = aCache.find(pPath);
  if (it != aCache.end()) {
    it->second.mKept = it->second.mKept || pKeep;
    return it->second.mJson;
  }
  const auto aFile = Assets::Path(pPath);
  std::string aText;
  try {
    aText = Assets::ReadText(aFile);
  } catch (const std::runtime_error&) {
    c.Fail("template file \"" + pPath + "\" is missing or unreadable");
  }
  // Parse runs before the entry is inserted, so a malformed file leaves nothing in the cache and
  // is read again at the next request.
  return aCache.emplace(pPath, CachedTemplate{Parse(aText, pPath), pKeep}).first->second.mJson;
}

// When the key is absent pOut keeps the caller's value, which is how ReadBody leaves a template's
// values alone. The field name is put back only after success; on failure the error already
// carries pKey.
template <class T>
void ReadOptional(const Json& j, const char* pKey, T& pOut, ReadContext& c) {
  auto it = j.find(pKey);
  if (it == j.end()) return;
  const std::string aField = c.mField;
  c.mField = pKey;
  FieldCodec<T>::Read(*it, pOut, c);
  c.mField = aField;
}

SceneObject& ReadObject(const Json& j, Scene& pScene, SceneObject* pParent, ReadContext& c, bool pIsFileRoot);

// The object's own values, its components and children: everything but name and template.
void ReadBody(const Json& j, SceneObject& o, ReadContext& c) {
  // Kept in a local because reading children moves mObjectPath on to them; it is set back before
  // later steps that may fail.
  const std::string aPath = o.Path();
  c.mObjectPath = aPath;
  c.mField.clear();
  // Each value starts from what the object has now, not from a default. For an object made from a
  // template this body runs a second time, and keys it doesn't name must keep the template's
  // values.
  std::string aTag = o.Tag();
  ReadOptional(j, "tag", aTag, c);
  o.SetTag(aTag);
  int aLayer = o.Layer();
  ReadOptional(j, "layer", aLayer, c);
  if (aLayer < 0 || aLayer > 31) {
    // ReadOptional has already put the outer field name back, so it is set again for the message.
    c.mField = "layer";
    c.Fail("layer must be 0 to 31");
  }
  o.SetLayer(aLayer);
  Transform& t = o.GetTransform();
  Vec3 aPosition = t.LocalPosition(), aScale = t.LocalScale();
  ReadOptional(j, "position", aPosition, c);
  ReadOptional(j, "scale", aScale, c);
  t.SetLocalPosition(aPosition);
  t.SetLocalScale(aScale);
  // Set only when given: starting from a zero Vec3 as the other values start from their current
  // ones would wipe out a template's rotation.
  if (j.contains("rotation")) {
    Vec3 aEuler;
    ReadOptional(j, "rotation", aEuler, c);
    t.SetLocalEulerAngles(aEuler);
  }

  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) {
      c.mField = "components";
      c.Fail("expected a list");
    }
    // Each entry makes a new component. An entry of a type that the template already added does
    // not look up or alter that earlier component.
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& aEntry = (*it)[i];
      c.mObjectPath = aPath;
      c.mField = "components[" + std::to_string(i) + "]";
      if (!aEntry.is_object()) c.Fail("expected an object");
      auto aType = aEntry.find("type");
      if (aType == aEntry.end() || !aType->is_string()) c.Fail("a component needs a \"type\"");
      const std::string aTypeName = aType->get<std::string>();
      const ComponentRegistry::Entry* aKind = ComponentRegistry::Find(aTypeName);
      if (!aKind) c.Fail("unknown component \"" + aTypeName + "\"");
      // Added to the object before its fields are read. Reference fields queue a write to their
      // own address, so the component must stay alive until RunDeferred.
      Component& aComponent = o.AddComponent(aKind->mMake());
      // Serves as the prefix for the field table, which appends the key: a bad mSpeed in a
      // component Mover is reported as "Mover.mSpeed".
      c.mField = aTypeName;
      if (auto aEnabled = aEntry.find("enabled"); aEnabled != aEntry.end()) {
        c.mField = aTypeName + ".enabled";
        bool aOn = true;
        FieldCodec<bool>::Read(*aEnabled, aOn, c);
        aComponent.SetEnabled(aOn);
        c.mField = aTypeName;
      }
      aKind->mRead(aEntry, aComponent, c);
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    c.mObjectPath = aPath;
    c.mField = "children";
    if (!it->is_array()) c.Fail("expected a list");
    // Children are appended, so those listed beside a "template" key join the ones the template
    // made.
    for (const Json& aChild : *it) ReadObject(aChild, o.GetScene(), &o, c, false);
  }
  // Last, so that components read above see the object as the file describes it while building.
  c.mObjectPath = aPath;
  bool aActive = o.ActiveSelf();
  ReadOptional(j, "active", aActive, c);
  o.SetActive(aActive);
}

// How many objects pObject lies below the scene root (a root object is at depth 1).
std::size_t DepthOf(const SceneObject* pObject) {
  // A null pointer gives 0, so the parent of a root object counts as depth 0.
  std::size_t aDepth = 0;
  for (; pObject; pObject = pObject->Parent()) ++aDepth;
  return aDepth;
}

// Creates one object under pParent, or as a scene root when that is null, and returns it complete
// except for queued references. pIsFileRoot marks the top object of a template, from which its
// "~/" paths start.
SceneObject& ReadObject(const Json& j, Scene& pScene, SceneObject* pParent, ReadContext& c, bool pIsFileRoot) {
  const std::string aParentPath = pParent ? pParent->Path() : "";
  c.mObjectPath = aParentPath.empty() ? "/" : aParentPath;
  c.mField.clear();
  // The parent's depth is tested: a parent at depth 63 may still get a child at 64, while a parent
  // at 64 may not.
  if (DepthOf(pParent) >= kMaxObjectDepth) {
    c.mField = "children";
    c.Fail("objects are nested more than " + std::to_string(kMaxObjectDepth) + " deep");
  }
  if (!j.is_object()) c.Fail("expected an object");
  // Keys are checked before anything is created, so a misspelt key is refused rather than ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys)) {
      c.mObjectPath = aParentPath + "/" + j.value("name", std::string("?"));
      c.mField = it.key();
      c.Fail("unknown field");
    }
  }
  auto aName = j.find("name");
  // With a template the name may be left out, as the template's own object then supplies it.
  if (aName == j.end() && !j.contains("template")) c.Fail("an object needs a \"name\"");
  if (aName != j.end() && !aName->is_string()) {
    c.mField = "name";
    c.Fail("expected a string");
  }

  SceneObject* aObject = nullptr;
  if (auto aTemplate = j.find("template"); aTemplate != j.end()) {
    c.mField = "template";
    if (!aTemplate->is_string()) c.Fail("expected a template file path");
    const std::string aTemplatePath = aTemplate->get<std::string>();
    // If A includes B and B includes A, the list holds A and B when A is met again, and reading
    // stops here. The comparison is by the path as written.
    if (std::find(c.mTemplates.begin(), c.mTemplates.end(), aTemplatePath) != c.mTemplates.end())
      c.Fail("template \"" + aTemplatePath + "\" includes itself");
    if (c.mTemplates.size() >= kMaxTemplateNesting)
      c.Fail("templates are nested more than " + std::to_string(kMaxTemplateNesting) + " deep");
    const Json& aTemplateJson = TemplateJson(aTemplatePath, c);
    // The template is its own file: its messages and "~/" paths are its own.
    const std::string aOuterFile = c.File();
    SceneObject* aOuterRoot = c.FileRoot();
    c.SetFile(aTemplatePath);
    c.mTemplates.push_back(aTemplatePath);
    // The template's top object takes this object's place under pParent; it adds no extra level.
    // Its queued references have stored the template's file and root, so restoring the outer ones
    // below does not affect them.
    aObject = &ReadObject(aTemplateJson, pScene, pParent, c, true);
    c.mTemplates.pop_back();
    c.SetFile(aOuterFile);
    c.SetFileRoot(aOuterRoot);
    // Renamed before the body is read and before references are resolved, so messages and "/"
    // paths use the new name.
    if (aName != j.end()) aObject->SetName(aName->get<std::string>());
  } else {
    aObject = &pScene.CreateObject(aName->get<std::string>(), pParent);
    // Must come before ReadBody, since Defer copies the file root at the moment a reference is
    // queued.
    if (pIsFileRoot) c.SetFileRoot(aObject);
  }
  // For a template instance this lays the outer entry over the finished template: if it gives only
  // "position", the template's scale, tag and layer remain.
  ReadBody(j, *aObject, c);
  return *aObject;
}

void ReadSettings(const Json& j, Scene& pScene, ReadContext& c) {
  c.mObjectPath = "settings";
  if (!j.is_object()) c.Fail("expected an object");
  Scene::Settings& s = pScene.GetSettings();
  for (auto it = j.begin(); it != j.end(); ++it) {
    c.mField = it.key();
    if (it.key() == "gravity") {
      FieldCodec<Vec3>::Read(it.value(), s.mGravity, c);
    } else if (it.key() == "background") {
      FieldCodec<Color>::Read(it.value(), s.mBackground, c);
    } else if (it.key() == "ambient") {
      FieldCodec<Color>::Read(it.value(), s.mAmbient, c);
    } else if (it.key() == "ignoreLayers") {
      // A list of pairs: [[8, 9]] switches off contact between layers 8 and 9 and leaves the other
      // pairs as they were.
      std::vector<std::array<int, 2>> aPairs;
      FieldCodec<std::vector<std::array<int, 2>>>::Read(it.value(), aPairs, c);
      for (const auto& [a, b] : aPairs) {
        if (a < 0 || a > 31 || b < 0 || b > 31) c.Fail("layers are 0 to 31");
        s.SetLayersTouch(a, b, false);
      }
    } else {
      c.Fail("unknown field");
    }
  }
}

// The scene takes its name from the file name without folder and extension: "scenes/Court.json"
// gives "Court".
std::unique_ptr<Scene> BuildScene(const Json& j, const std::string& pFile, int pBuildIndex) {
  const std::string aName = std::filesystem::path(pFile).stem().string();
  auto aScene = std::make_unique<Scene>(aName, pBuildIndex);
  // The file root stays null for a scene's own objects, so ResolvePath starts "~/A" at the scene's
  // roots, just like "/A".
  ReadContext c(pFile, *aScene, nullptr);
  if (!j.is_object()) c.Fail("expected an object with \"objects\"");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "settings" && it.key() != "objects") {
      c.mField = it.key();
      c.Fail("unknown field");
    }
  }
  // Looked up by name and applied first, so settings are in place before any object is made,
  // wherever they stand in the file.
  if (auto it = j.find("settings"); it != j.end()) ReadSettings(*it, *aScene, c);
  c.mObjectPath.clear();
  c.mField = "objects";
  auto aObjects = j.find("objects");
  if (aObjects == j.end() || !aObjects->is_array()) c.Fail("expected a list of objects");
  for (const Json& aObject : *aObjects) {
    c.SetFile(pFile);
    c.SetFileRoot(nullptr);
    ReadObject(aObject, *aScene, nullptr, c, false);
  }
  // Waits for the last object, so an early object may refer to a later one. If a reference fails,
  // the exception releases the unfinished scene.
  c.RunDeferred();
  return aScene;
}

std::unique_ptr<Scene> BuildAndDropTemplates(const Json& j, const std::string& pFile, int pBuildIndex) {
  struct Drop {
    ~Drop() { DropUnkeptTemplates(); }  // after a refused file too
  } aDrop;
  return BuildScene(j, pFile, pBuildIndex);
}

// Adds a template's objects to a scene that already exists, then resolves their references, all
// inside one batch.
SceneObject& InstantiateJson(const Json& j, const std::string& pFile, Scene& pScene, SceneObject* pParent) {
  ReadContext c(pFile, pScene, nullptr);
  // Entered up front so that a template naming itself is caught at the first inclusion.
  c.mTemplates.push_back(pFile);
  // Each way out below calls EndBatch, the throwing one too; a new exit must do the same.
  pScene.BeginBatch();
  SceneObject* aRoot = nullptr;
  try {
    aRoot = &ReadObject(j, pScene, pParent, c, true);
    c.RunDeferred();
  } catch (...) {
    // Leave nothing half-made behind: whatever was created goes with the end of the frame.
    if (aRoot) {
      Scene::Destroy(*aRoot);
    } else if (c.FileRoot()) {
      Scene::Destroy(*c.FileRoot());
    }
    pScene.EndBatch();
    throw;
  }
  pScene.EndBatch();
  return *aRoot;
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::string& pPath, int pBuildIndex) {
  std::string aText;
  try {
    // Error messages name pPath as given, not the full path made by Assets::Path.
    aText = Assets::ReadText(Assets::Path(pPath));
  } catch (const std::runtime_error&) {
    throw SceneFileError(pPath, "", "", "the scene file is missing or unreadable");
  }
  return BuildAndDropTemplates(Parse(aText, pPath), pPath, pBuildIndex);
}

// pFileName is not opened; it supplies the scene's name and the file named in errors.
std::unique_ptr<Scene> SceneLoader::LoadText(const std::string& pText, const std::string& pFileName, int pBuildIndex) {
  return BuildAndDropTemplates(Parse(pText, pFileName), pFileName, pBuildIndex);
}

SceneObject& SceneLoader::Instantiate(const std::string& pTemplatePath, Scene& pScene, SceneObject* pParent) {
  // Used only to report a template that cannot be read; InstantiateJson makes its own context.
  ReadContext c(pTemplatePath, pScene, nullptr);
  // Kept, so repeated copies skip reading and parsing. Templates nested inside it are not marked
  // kept: the next scene load drops them, and a later copy parses them again.
  const Json& j = TemplateJson(pTemplatePath, c, true);
  return InstantiateJson(j, pTemplatePath, pScene, pParent);
}

SceneObject& SceneLoader::InstantiateText(const std::string& pText, const std::string& pFileName, Scene& pScene,
                                          SceneObject* pParent) {
  // The parsed text is not cached, so each call parses anew. pFileName also takes part in the
  // cycle check: text that names it as a template is refused.
  return InstantiateJson(Parse(pText, pFileName), pFileName, pScene, pParent);
}

void SceneLoader::InstallBuildList(const std::string& pPath) {
  std::string aText;
  try {
    aText = Assets::ReadText(Assets::Path(pPath));
  } catch (const std::runtime_error&) {
    throw SceneFileError(pPath, "", "", "the build list is missing or unreadable");
  }
  const Json j = Parse(aText, pPath);
  // Only there because ReadContext needs a scene; no object is created in it.
  Scene aNoScene("build list");
  ReadContext c(pPath, aNoScene, nullptr);
  c.mField = "scenes";
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) c.Fail("expected a list of scenes");
  // The entries are gathered and checked in full before the manager is touched, so a bad list
  // leaves its present one in place.
  std::vector<SceneManager::Entry> aEntries;
  for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
    const Json& e = j["scenes"][i];
    c.mField = "scenes[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
        !e["file"].is_string())
      c.Fail("expected { \"name\": ..., \"file\": ... }");
    aEntries.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
  }
  SceneManager& aManager = SceneManager::Instance();
  aManager.SetBuildList(std::move(aEntries));
  // Scene files are not opened while the list is installed; a missing one shows up when the
  // manager calls this builder.
  aManager.SetBuilder([](const SceneManager::Entry& pEntry, int pIndex) { return LoadFile(pEntry.mFile, pIndex); });
}

// Drops kept templates too, so it must not be called while a template is being read.
void SceneLoader::ClearCache() { TemplateCache().clear(); }

SceneObject& TemplateRef::Instantiate(SceneObject* pParent) const {
  // Without a parent the copy becomes a root of the active scene, so a scene must be active then.
  Scene* aScene = pParent ? &pParent->GetScene() : SceneManager::Instance().ActiveScene();
  return SceneLoader::Instantiate(mPath, *aScene, pParent);
}

SceneObject& TemplateRef::Instantiate(Scene& pScene, SceneObject* pParent) const {
  return SceneLoader::Instantiate(mPath, pScene, pParent);
}

void FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& v, ReadContext& c) {
  if (!j.is_string()) c.Fail("expected a template file path");
  v.mPath = j.get<std::string>();
  // Read without the keep flag: after a scene load the parsed tree is dropped unless something
  // else kept it, and the first Instantiate parses the file again.
  TemplateJson(v.mPath, c);  // must exist and parse now, not at the first copy in a match
}

}  // namespace vx
