#pragma once
// Shader: one GL program built from vertex and fragment sources written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00 (the version line is added here). GL thread only.
#include <string>
#include <unordered_map>

#include "platform/render/Mat4.h"

namespace vx {

class Shader {
 public:
  /// Names the program's sources (kept as pointers: string literals) without compiling them; the
  /// program is built on its first Use or Location, so a start compiles only what it draws.
  /// pDefines are lines put before both sources (such as "#define TEXTURED\n").
  void Define(const char* pName, const char* pVertex, const char* pFragment, const char* pDefines = "");
  /// Compiles and links the defined sources unless done already; on failure prints the GL log on
  /// stderr once, and IsValid() is false.
  bool Build();
  /// Define, then Build.
  bool Build(const char* pName, const char* pVertex, const char* pFragment, const char* pDefines = "") {
    Define(pName, pVertex, pFragment, pDefines);
    return Build();
  }
  bool IsValid() const { return mProgram != 0; }
  void Use();
  int Location(const char* pUniform);
  void Set(const char* pUniform, float v);
  void Set(const char* pUniform, int v);
  void Set(const char* pUniform, Vec2 v);
  void Set(const char* pUniform, Vec3 v);
  void Set(const char* pUniform, Color v);
  void Set(const char* pUniform, const Mat4& v);
  /// Forgets the program (the context is going away).
  void Forget() {
    mProgram = 0;
    mTried = false;
    mLocations.clear();
  }
  /// Whether the ES header is used instead of the desktop one (set before building).
  static void UseEsHeader(bool pEs) { sEs = pEs; }
  static bool EsHeader() { return sEs; }

 private:
  const char* mName = "";
  const char* mVertex = nullptr;
  const char* mFragment = nullptr;
  const char* mDefines = "";
  bool mTried = false;  // built, or failed to: not tried again
  unsigned mProgram = 0;
  std::unordered_map<std::string, int> mLocations;
  static inline bool sEs = false;
};

}  // namespace vx
