#include "platform/render/ProgramCache.h"

#include <epoxy/gl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/store/DataFolder.h"

namespace vx {

namespace {

std::optional<std::filesystem::path>& FolderSetting() {
  static std::optional<std::filesystem::path> aFolder;
  return aFolder;
}

}  // namespace

void ProgramCache::SetFolder(const std::filesystem::path& pFolder) { FolderSetting() = pFolder; }

const std::filesystem::path& ProgramCache::Folder() {
  std::optional<std::filesystem::path>& f = FolderSetting();
  if (!f) {
    const std::filesystem::path aCache = DataFolder::Cache();
    f = aCache.empty() ? aCache : aCache / "programs";
  }
  return *f;
}

#ifdef __EMSCRIPTEN__

unsigned ProgramCache::Load(const std::string&) { return 0; }
void ProgramCache::PrepareToStore(unsigned) {}
void ProgramCache::Store(const std::string&, unsigned) {}

#else

namespace {

// A file: this tag, then the binary's format, the key's length and the key (the driver's name and
// the sources, compared whole so that two programs never share a file), the binary's length and
// the binary. Numbers are 32-bit, in the machine's order: the files never leave it.
constexpr char kTag[8] = {'V', 'X', 'P', 'R', 'O', 'G', '\0', '\1'};

bool Supported() {
  if (ProgramCache::Folder().empty()) return false;
  GLint aFormats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &aFormats);
  return aFormats > 0;
}

std::string Key(const std::string& pSources) {
  auto aText = [](GLenum pName) {
    const auto* s = reinterpret_cast<const char*>(glGetString(pName));
    return std::string(s ? s : "?");
  };
  return aText(GL_VENDOR) + "\n" + aText(GL_RENDERER) + "\n" + aText(GL_VERSION) + "\n" + pSources;
}

std::filesystem::path FileFor(const std::string& pKey) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a: stable from build to build, unlike std::hash
  for (const char c : pKey) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return ProgramCache::Folder() / fmt::format("{:016x}.bin", h);
}

void Put32(std::string& pOut, uint32_t v) { pOut.append(reinterpret_cast<const char*>(&v), sizeof v); }

/// Reads a 32-bit number at pAt, moving past it; false past the end.
bool Get32(const std::vector<char>& pIn, std::size_t& pAt, uint32_t& v) {
  if (pIn.size() - pAt < sizeof v) return false;
  std::memcpy(&v, pIn.data() + pAt, sizeof v);
  pAt += sizeof v;
  return true;
}

}  // namespace

unsigned ProgramCache::Load(const std::string& pSources) {
  if (!Supported()) return 0;
  const std::string aKey = Key(pSources);
  std::ifstream aIn(FileFor(aKey), std::ios::binary);
  if (!aIn) return 0;
  const std::vector<char> aFile{std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>()};
  std::size_t aAt = sizeof kTag;
  uint32_t aFormat = 0, aKeyLength = 0, aLength = 0;
  if (aFile.size() < aAt || std::memcmp(aFile.data(), kTag, sizeof kTag) != 0) return 0;
  if (!Get32(aFile, aAt, aFormat) || !Get32(aFile, aAt, aKeyLength) || aFile.size() - aAt < aKeyLength) return 0;
  if (aKey.compare(0, std::string::npos, aFile.data() + aAt, aKeyLength) != 0) return 0;
  aAt += aKeyLength;
  if (!Get32(aFile, aAt, aLength) || aFile.size() - aAt != aLength || aLength == 0) return 0;
  const unsigned p = glCreateProgram();
  glProgramBinary(p, aFormat, aFile.data() + aAt, static_cast<GLsizei>(aLength));
  GLint aOk = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &aOk);
  if (aOk) return p;
  glDeleteProgram(p);  // refused: built again by the caller, and the file replaced
  return 0;
}

void ProgramCache::PrepareToStore(unsigned pProgram) {
  if (Supported()) glProgramParameteri(pProgram, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(const std::string& pSources, unsigned pProgram) {
  if (!Supported()) return;
  GLint aLength = 0;
  glGetProgramiv(pProgram, GL_PROGRAM_BINARY_LENGTH, &aLength);
  if (aLength <= 0) return;
  std::vector<char> aBinary(static_cast<std::size_t>(aLength));
  GLenum aFormat = 0;
  GLsizei aGot = 0;
  glGetProgramBinary(pProgram, aLength, &aGot, &aFormat, aBinary.data());
  if (aGot <= 0) return;
  const std::string aKey = Key(pSources);
  std::string aOut(kTag, sizeof kTag);
  Put32(aOut, aFormat);
  Put32(aOut, static_cast<uint32_t>(aKey.size()));
  aOut += aKey;
  Put32(aOut, static_cast<uint32_t>(aGot));
  aOut.append(aBinary.data(), static_cast<std::size_t>(aGot));

  // Written beside the file and renamed over it: a start that reads it sees the old file or the
  // new one, whole, even with two copies of the game starting at once.
  const std::filesystem::path aPath = FileFor(aKey);
  const std::filesystem::path aTemp = aPath.string() + fmt::format(".{}.tmp", ::getpid());
  std::error_code aError;
  std::filesystem::create_directories(Folder(), aError);
  bool aOk = !aError;
  if (aOk) {
    std::ofstream aFile(aTemp, std::ios::binary | std::ios::trunc);
    aOk = aFile.write(aOut.data(), static_cast<std::streamsize>(aOut.size())) && aFile.flush();
  }
  if (aOk) std::filesystem::rename(aTemp, aPath, aError);
  if (!aOk || aError) {
    std::filesystem::remove(aTemp, aError);
    static bool sSaid = false;
    if (!sSaid) fmt::print(stderr, "vexhurl: program cache: cannot write in {}; shaders are compiled at each start\n", Folder().string());
    sSaid = true;
  }
}

#endif

}  // namespace vx
