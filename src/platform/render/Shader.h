#pragma once
// Shader: one GL program built from vertex and fragment sources written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00 (the version line is added here). GL thread only.
#include <string>
#include <unordered_map>

#include "platform/render/Mat4.h"

namespace vx {

class Shader {
 public:
  /// Compiles and links; on failure prints the GL log on stderr and IsValid() is false.
  bool Build(const char* pName, const char* pVertex, const char* pFragment);
  bool IsValid() const { return mProgram != 0; }
  void Use() const;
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
    mLocations.clear();
  }
  /// Whether the ES header is used instead of the desktop one (set before building).
  static void UseEsHeader(bool pEs) { sEs = pEs; }

 private:
  unsigned mProgram = 0;
  std::unordered_map<std::string, int> mLocations;
  static inline bool sEs = false;
};

}  // namespace vx
