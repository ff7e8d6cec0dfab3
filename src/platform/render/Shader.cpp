/*
 * Compiles a vertex and a fragment body behind a shared version header, links them into one GL
 * program and sets uniforms by name through a cache of locations. Build comes first, then Use
 * before any Set: the glUniform calls write to whichever program is current, not to the one this
 * object holds.
 */
#include "platform/render/Shader.h"

#include <epoxy/gl.h>
#include <fmt/core.h>

#include <vector>

namespace vx {

namespace {
unsigned Compile(GLenum pKind, const char* pName, const char* pBody, bool pEs) {
  const char* aHeader = pEs ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  // The header goes first because GLSL wants the version line ahead of all other code. The null
  // lengths below make GL read each string up to its terminating zero.
  const char* aSources[2] = {aHeader, pBody};
  unsigned s = glCreateShader(pKind);
  glShaderSource(s, 2, aSources, nullptr);
  glCompileShader(s);
  GLint aOk = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &aOk);
  if (!aOk) {
    GLint aLen = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &aLen);
    // At least one zeroed byte, so an absent log prints as an empty string.
    std::vector<char> aLog(static_cast<std::size_t>(std::max(aLen, 1)));
    glGetShaderInfoLog(s, aLen, nullptr, aLog.data());
    fmt::print(stderr, "vexhurl: shader {} ({}) failed to compile:\n{}\n", pName,
               pKind == GL_VERTEX_SHADER ? "vertex" : "fragment", aLog.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool Shader::Build(const char* pName, const char* pVertex, const char* pFragment) {
  // Locations belong to one linked program, so a rebuild must drop them.
  mLocations.clear();
  mProgram = 0;
  unsigned v = Compile(GL_VERTEX_SHADER, pName, pVertex, sEs);
  unsigned f = Compile(GL_FRAGMENT_SHADER, pName, pFragment, sEs);
  if (!v || !f) return false;
  unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Still attached, the shaders are only marked here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint aOk = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &aOk);
  if (!aOk) {
    GLint aLen = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &aLen);
    std::vector<char> aLog(static_cast<std::size_t>(std::max(aLen, 1)));
    glGetProgramInfoLog(p, aLen, nullptr, aLog.data());
    fmt::print(stderr, "vexhurl: shader {} failed to link:\n{}\n", pName, aLog.data());
    glDeleteProgram(p);
    return false;
  }
  mProgram = p;
  return true;
}

void Shader::Use() const { glUseProgram(mProgram); }

int Shader::Location(const char* pUniform) {
  auto it = mLocations.find(pUniform);
  if (it != mLocations.end()) return it->second;
  const int aLoc = glGetUniformLocation(mProgram, pUniform);
  // A name the program lacks gives -1, which is cached too; glUniform calls ignore that location.
  mLocations.emplace(pUniform, aLoc);
  return aLoc;
}

void Shader::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void Shader::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void Shader::Set(const char* u, Vec2 v) { glUniform2f(Location(u), v.x, v.y); }
void Shader::Set(const char* u, Vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void Shader::Set(const char* u, Color v) { glUniform4f(Location(u), v.r, v.g, v.b, v.a); }
void Shader::Set(const char* u, const Mat4& v) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, v.m); }

}  // namespace vx
