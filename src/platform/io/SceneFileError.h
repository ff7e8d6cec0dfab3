#pragma once
// The one error a bad scene or template file raises: "<file>: <object path>: <field>: <what>".
#include <stdexcept>
#include <string>

namespace vx {

class SceneFileError : public std::runtime_error {
 public:
  SceneFileError(const std::string& pFile, const std::string& pObjectPath, const std::string& pField,
                 const std::string& pWhat);
  const std::string& File() const { return mFile; }
  const std::string& ObjectPath() const { return mObjectPath; }
  const std::string& Field() const { return mField; }

 private:
  std::string mFile, mObjectPath, mField;
};

}  // namespace vx
