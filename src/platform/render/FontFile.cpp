#include "platform/render/FontFile.h"

#include <fcntl.h>
#include <stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace vx {

namespace {

uint32_t Read32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

/// Whether pBytes hold a font whose table directory lies inside them: the rasteriser trusts the
/// offsets it reads, so a damaged or foreign file would send it reading past the end.
bool TablesInside(const unsigned char* pBytes, std::size_t pSize) {
  if (pSize < 12) return false;
  std::size_t aStart = 0;
  if (Read32(pBytes) == 0x74746366) {  // "ttcf", a collection: its first font is the one opened
    if (pSize < 16) return false;
    aStart = Read32(pBytes + 12);
    if (aStart > pSize - 12) return false;
  }
  const uint32_t aTag = Read32(pBytes + aStart);
  if (aTag != 0x00010000 && aTag != 0x74727565 && aTag != 0x4F54544F) return false;  // 1.0, "true", "OTTO"
  const std::size_t aTables = std::size_t{pBytes[aStart + 4]} << 8 | pBytes[aStart + 5];
  if (aTables == 0 || (pSize - aStart - 12) / 16 < aTables) return false;
  for (std::size_t i = 0; i < aTables; ++i) {
    const unsigned char* r = pBytes + aStart + 12 + 16 * i;
    const uint64_t aOffset = Read32(r + 8), aLength = Read32(r + 12);
    if (aOffset + aLength > pSize) return false;
  }
  return true;
}

}  // namespace

struct FontFile::Impl {
  stbtt_fontinfo mInfo{};
  const unsigned char* mBytes = nullptr;
  std::size_t mMapped = 0;  // the mapping's length; 0 when read whole
  std::vector<unsigned char> mCopy;
  bool mOk = false;
};

FontFile::FontFile(const std::string& pPath) : mImpl(std::make_unique<Impl>()) {
  Impl& m = *mImpl;
  std::size_t aSize = 0;
  if (const int aFd = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC); aFd >= 0) {
    struct stat aStat {};
    if (::fstat(aFd, &aStat) == 0 && S_ISREG(aStat.st_mode) && aStat.st_size > 0) {
      aSize = static_cast<std::size_t>(aStat.st_size);
      if (void* p = ::mmap(nullptr, aSize, PROT_READ, MAP_PRIVATE, aFd, 0); p != MAP_FAILED) {
        m.mBytes = static_cast<const unsigned char*>(p);
        m.mMapped = aSize;
      } else {
        m.mCopy.resize(aSize);
        std::size_t aGot = 0;
        while (aGot < aSize) {
          const ssize_t n = ::read(aFd, m.mCopy.data() + aGot, aSize - aGot);
          if (n <= 0) break;
          aGot += static_cast<std::size_t>(n);
        }
        if (aGot == aSize) m.mBytes = m.mCopy.data();
      }
    }
    ::close(aFd);
  }
  m.mOk = m.mBytes && TablesInside(m.mBytes, aSize) && stbtt_InitFont(&m.mInfo, m.mBytes, stbtt_GetFontOffsetForIndex(m.mBytes, 0));
}

FontFile::~FontFile() {
  if (mImpl->mMapped) ::munmap(const_cast<unsigned char*>(mImpl->mBytes), mImpl->mMapped);
}

bool FontFile::Ok() const { return mImpl->mOk; }

stbtt_fontinfo& FontFile::Info() { return mImpl->mInfo; }

}  // namespace vx
