#pragma once
// A fresh temporary folder for one test, removed afterwards. Made by mkdtemp: a name from the
// process id would be shared by every test process of the browser build, where it is always 42.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::test {

class StoreTestFolder {
 public:
  StoreTestFolder() {
    std::string aTemplate = (std::filesystem::temp_directory_path() / "vexhurl-store-XXXXXX").string();
    if (!mkdtemp(aTemplate.data())) ADD_FAILURE() << "mkdtemp failed";
    mPath = aTemplate;
  }
  ~StoreTestFolder() {
    std::error_code aError;
    std::filesystem::remove_all(mPath, aError);
  }
  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path operator/(const std::string& pName) const { return mPath / pName; }

  static std::string ReadFile(const std::filesystem::path& pFile) {
    std::ifstream aIn(pFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const std::filesystem::path& pFile, const std::string& pBytes) {
    std::ofstream aOut(pFile, std::ios::binary | std::ios::trunc);
    aOut << pBytes;
  }

 private:
  std::filesystem::path mPath;
};

}  // namespace vx::test
