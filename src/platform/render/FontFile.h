#pragma once
// FontFile: a TrueType file opened for the rasteriser. It is mapped read-only, so that only the
// tables and glyphs that are read take memory (a font file is most of a megabyte, and text uses a
// few dozen of its glyphs); where it cannot be mapped it is read whole.
#include <memory>
#include <string>

struct stbtt_fontinfo;

namespace vx {

class FontFile {
 public:
  explicit FontFile(const std::string& pPath);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  /// Whether the file was read and is a font the rasteriser takes.
  bool Ok() const;
  stbtt_fontinfo& Info();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace vx
