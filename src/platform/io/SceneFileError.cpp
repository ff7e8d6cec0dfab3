/*
 * Composes the message once, at construction, and keeps the location parts for callers that need
 * them separately.
 */
#include "platform/io/SceneFileError.h"

namespace vx {

namespace {
// An empty part is dropped with its separator: file "list.json", no object path and field "scenes"
// give "list.json: scenes: " and then the reason.
std::string Compose(const std::string& pFile, const std::string& pObjectPath, const std::string& pField,
                    const std::string& pWhat) {
  std::string aText = pFile;
  if (!pObjectPath.empty()) aText += ": " + pObjectPath;
  if (!pField.empty()) aText += ": " + pField;
  return aText + ": " + pWhat;
}
}  // namespace

SceneFileError::SceneFileError(const std::string& pFile, const std::string& pObjectPath, const std::string& pField,
                               const std::string& pWhat)
    : std::runtime_error(Compose(pFile, pObjectPath, pField, pWhat)),
      mFile(pFile),
      mObjectPath(pObjectPath),
      mField(pField) {}

}  // namespace vx
