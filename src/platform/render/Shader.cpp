/*
 * Turns GLSL text into a linked GL program the first time it is needed and passes uniform values
 * to it. Define only records the sources; Use and Location both go through Build, which tries the
 * program cache before compiling. The uniform setters write to whichever program is current, so
 * Use must come before them, with a GL context current.
 */
#include "platform/render/Shader.h"

#include <epoxy/gl.h>
#include <fmt/core.h>

#include <string>
#include <vector>

#include "platform/render/ProgramCache.h"

namespace vx {

namespace {
const char* Header(bool pEs) { return pEs ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n"; }

unsigned Compile(GLenum pKind, const char* pName, const char* pDefines, const char* pBody, bool pEs) {
  // GL joins the three strings in order; the header leads because #version must precede the
  // defines and the body.
  const char* aSources[3] = {Header(pEs), pDefines, pBody};
  unsigned s = glCreateShader(pKind);
  glShaderSource(s, 3, aSources, nullptr);
  glCompileShader(s);
  GLint aOk = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &aOk);
  if (!aOk) {
    GLint aLen = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &aLen);
    // At least one byte, so an empty log still prints as a terminated string.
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

void Shader::Define(const char* pName, const char* pVertex, const char* pFragment, const char* pDefines) {
  mName = pName;
  mVertex = pVertex;
  mFragment = pFragment;
  mDefines = pDefines;
  // Clearing this lets Build run again; cached locations go too, as they belong to one linked
  // program.
  mTried = false;
  mLocations.clear();
  mProgram = 0;
}

bool Shader::Build() {
  // A failure is remembered as well, so a broken shader prints its log once, not on every use.
  if (mTried) return mProgram != 0;
  mTried = true;
  if (!mVertex || !mFragment) return false;
  // What the program is made of, as the cache tells programs apart.
  const std::string aSources = std::string(Header(sEs)) + mDefines + "\n" + mVertex + '\0' + mFragment;
  if (const unsigned p = ProgramCache::Load(aSources)) {
    mProgram = p;
    return true;
  }
  unsigned v = Compile(GL_VERTEX_SHADER, mName, mDefines, mVertex, sEs);
  unsigned f = Compile(GL_FRAGMENT_SHADER, mName, mDefines, mFragment, sEs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  ProgramCache::PrepareToStore(p);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint aOk = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &aOk);
  if (!aOk) {
    GLint aLen = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &aLen);
    std::vector<char> aLog(static_cast<std::size_t>(std::max(aLen, 1)));
    glGetProgramInfoLog(p, aLen, nullptr, aLog.data());
    fmt::print(stderr, "vexhurl: shader {} failed to link:\n{}\n", mName, aLog.data());
    glDeleteProgram(p);
    return false;
  }
  mProgram = p;
  ProgramCache::Store(aSources, p);
  return true;
}

void Shader::Use() {
  Build();
  // After a failed build this binds program 0.
  glUseProgram(mProgram);
}

int Shader::Location(const char* pUniform) {
  Build();
  auto it = mLocations.find(pUniform);
  if (it != mLocations.end()) return it->second;
  const int aLoc = glGetUniformLocation(mProgram, pUniform);
  // A uniform the linked program lacks is cached as -1, which the glUniform calls silently ignore.
  mLocations.emplace(pUniform, aLoc);
  return aLoc;
}

void Shader::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void Shader::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void Shader::Set(const char* u, Vec2 v) { glUniform2f(Location(u), v.x, v.y); }
void Shader::Set(const char* u, Vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void Shader::Set(const char* u, Color v) { glUniform4f(Location(u), v.r, v.g, v.b, v.a); }
// GL_FALSE means no transpose: v.m is read column by column.
void Shader::Set(const char* u, const Mat4& v) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, v.m); }

}  // namespace vx
