#pragma once
// A fresh temporary folder for one test, removed afterwards. Made by mkdtemp: a name from the
// process id would be shared by every test process of the browser build, where it is always 42.
// The browser build's mkdtemp draws its names from the clock and an address that every test
// process shares, so processes starting together can try the same names until it gives up: a
// random part of the name's own keeps them apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace vx::test {

class StoreTestFolder {
 public:
  StoreTestFolder() {
    std::random_device aRandom;
    const std::string aName = "vexhurl-store-" + std::to_string(aRandom()) + "-XXXXXX";
    std::string aTemplate = (std::filesystem::temp_directory_path() / aName).string();
    if (!mkdtemp(aTemplate.data())) ADD_FAILURE() << "mkdtemp failed";
    mPath = aTemplate;
  }
  ~StoreTestFolder() {
    std::error_code aError;
    std::filesystem::remove_all(mPath, aError);
  }
  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path operator/(const std::string& pName) const { return mPath / pName; }

  // A file that cannot be opened reads as an empty string, the same as an empty file.
  static std::string ReadFile(const std::filesystem::path& pFile) {
    std::ifstream aIn(pFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const std::filesystem::path& pFile, const std::string& pBytes) {
    std::ofstream aOut(pFile, std::ios::binary | std::ios::trunc);
    aOut << pBytes;
  }

  /// How many transactions the write-ahead log beside pDatabase holds since it last restarted:
  /// frames of the log's current salt whose header gives a database size (commit frames). Lets a
  /// test count the transactions a game event made, without any help from the store.
  static int WalCommits(const std::filesystem::path& pDatabase) {
    const std::string aLog = ReadFile(pDatabase.string() + "-wal");
    if (aLog.size() < 32) return 0;
    auto aWord = [&aLog](std::size_t pAt) {
      return static_cast<uint32_t>(static_cast<unsigned char>(aLog[pAt])) << 24 |
             static_cast<uint32_t>(static_cast<unsigned char>(aLog[pAt + 1])) << 16 |
             static_cast<uint32_t>(static_cast<unsigned char>(aLog[pAt + 2])) << 8 |
             static_cast<uint32_t>(static_cast<unsigned char>(aLog[pAt + 3]));
    };
    const std::size_t aFrame = 24 + aWord(8);
    int aCommits = 0;
    for (std::size_t at = 32; at + aFrame <= aLog.size(); at += aFrame) {
      if (aWord(at + 8) != aWord(16) || aWord(at + 12) != aWord(20)) break;  // an older log's frame
      aCommits += aWord(at + 4) != 0;
    }
    return aCommits;
  }

 private:
  std::filesystem::path mPath;
};

}  // namespace vx::test
