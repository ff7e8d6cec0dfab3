// The program cache: a program stored once is loaded from its file, and drawn with, the next time;
// a file it cannot use is refused, the program built again and the file replaced; a folder it
// cannot write is reported once and programs still build.
#include "platform/render/ProgramCache.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Shader.h"
#include "support/RenderedFixture.h"
#include "support/StoreTestFolder.h"

namespace vx::test {
namespace {

// The sources carry no #version line because Link puts one in front of them. The position is fixed
// at location 0, so DrawnWith can set up the attribute without looking it up.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
void main() { gl_Position = vec4(aPosition, 1.0); }
)";
constexpr const char* kFragment = R"(
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

class ProgramCacheRendered : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenRenderWindow(16, 16);
    ProgramCache::SetFolder(Folder());
  }
  void TearDown() override { CloseRenderWindow(); }

  std::filesystem::path Folder() const { return mRoot / "programs"; }
  // Listing with an error code gives an empty list when the folder does not exist, where the plain
  // form would throw.
  std::vector<std::filesystem::path> Files() const {
    std::vector<std::filesystem::path> aFiles;
    std::error_code aError;
    for (const auto& e : std::filesystem::directory_iterator(Folder(), aError)) aFiles.push_back(e.path());
    return aFiles;
  }
  /// A program linked here from the test's sources with pDefines before them (no cache involved).
  static unsigned Link(const std::string& pDefines) {
    // GLSL wants #version ahead of everything but comments and blank space, so the defines go
    // after it and before the body.
    const std::string aHead = "#version 330 core\n" + pDefines;
    unsigned p = glCreateProgram();
    for (auto [aKind, aBody] : {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kFragment}}) {
      const char* aParts[2] = {aHead.c_str(), aBody};
      const unsigned s = glCreateShader(aKind);
      glShaderSource(s, 2, aParts, nullptr);
      glCompileShader(s);
      glAttachShader(p, s);
      // An attached shader is only marked here; GL frees it once the program that holds it is
      // deleted.
      glDeleteShader(s);
    }
    // GL's hint that a program's binary will be fetched counts only from the next link, so
    // preparation has to come before glLinkProgram.
    ProgramCache::PrepareToStore(p);
    glLinkProgram(p);
    GLint aOk = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &aOk);
    EXPECT_TRUE(aOk);
    return p;
  }
  /// The colour a full-screen triangle drawn with program p and uColor = pColor leaves in the middle.
  static std::vector<int> DrawnWith(unsigned p, const float (&pColor)[4]) {
    // One triangle with corners (-1,-1), (3,-1) and (-1,3). Its long edge passes through (1,1), so
    // the whole clip square from -1 to 1 is covered.
    const float aTriangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    unsigned aVao = 0, aBuffer = 0;
    glGenVertexArrays(1, &aVao);
    glBindVertexArray(aVao);
    glGenBuffers(1, &aBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, aBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof aTriangle, aTriangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, 16, 16);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(p);
    glUniform4fv(glGetUniformLocation(p, "uColor"), 1, pColor);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char aPixel[4] = {};
    // Pixel (8, 8) lies in the middle of the 16 by 16 viewport. Alpha is read but left out of the
    // result.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, aPixel);
    glDeleteBuffers(1, &aBuffer);
    glDeleteVertexArrays(1, &aVao);
    return {aPixel[0], aPixel[1], aPixel[2]};
  }

  StoreTestFolder mRoot;
};

TEST_F(ProgramCacheRendered, AStoredProgramLoadsAndDrawsAndOnlyForItsOwnSources) {
  const unsigned p = Link("");
  ProgramCache::Store("sources A", p);
  // Deleted before loading, so what Load returns cannot lean on the program that was stored.
  glDeleteProgram(p);
  ASSERT_EQ(Files().size(), 1u);

  const unsigned aLoaded = ProgramCache::Load("sources A");
  ASSERT_NE(aLoaded, 0u);
  EXPECT_EQ(DrawnWith(aLoaded, {1, 0, 0, 1}), (std::vector<int>{255, 0, 0}));
  // Nothing clears the window between the two draws, so a second colour shows that the uniform
  // really changes and the pixel is not left over from the first.
  EXPECT_EQ(DrawnWith(aLoaded, {0, 0, 1, 1}), (std::vector<int>{0, 0, 255})) << "its uniforms work";
  glDeleteProgram(aLoaded);

  EXPECT_EQ(ProgramCache::Load("sources B"), 0u) << "another program's sources find nothing";
  ProgramCache::SetFolder("");
  // The same key loaded a moment ago, so the zero comes from the change of folder.
  EXPECT_EQ(ProgramCache::Load("sources A"), 0u) << "an empty folder turns the cache off";
}

TEST_F(ProgramCacheRendered, AShaderBuiltTwiceIsStoredOnceAndLoadedTheSecondTime) {
  Shader a, b;
  ASSERT_TRUE(a.Build("cached", kVertex, kFragment));
  const std::vector<std::filesystem::path> aFiles = Files();
  ASSERT_EQ(aFiles.size(), 1u);
  // A file that only loading can have made use of: the second build finds its program there.
  const auto aWritten = std::filesystem::last_write_time(aFiles[0]);
  ASSERT_TRUE(b.Build("cached", kVertex, kFragment));
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(std::filesystem::last_write_time(aFiles[0]), aWritten) << "loaded, not built and stored again";
  b.Use();
  b.Set("uColor", Color{0, 1, 0, 1});
  EXPECT_GE(b.Location("uColor"), 0);
}

TEST_F(ProgramCacheRendered, FilesItCannotUseAreRefusedAndReplaced) {
  struct Case {
    const char* mName;
    std::function<void(std::string&)> mDamage;
  };
  // Each entry edits the stored bytes in place. Flipping 0x20 swaps the case of a letter and keeps
  // the length, so "sources" becomes "Sources" and only the content can give the file away. That
  // entry relies on the key standing in the file as readable text.
  const Case kCases[] = {
      {"empty", [](std::string& f) { f.clear(); }},
      {"cut short", [](std::string& f) { f.resize(f.size() / 2); }},
      {"another tag", [](std::string& f) { f[0] ^= 0x20; }},
      {"another program's key", [](std::string& f) { f[f.find("sources")] ^= 0x20; }},
      {"bytes after the binary", [](std::string& f) { f += "extra"; }},
      {"a binary the driver refuses", [](std::string& f) {
         // Inverts the last 64 bytes, which belong to the binary at the end of the file.
         // Everything before them, and the file's size, stay as stored.
         for (std::size_t i = f.size() - 64; i < f.size(); ++i) f[i] = static_cast<char>(~f[i]);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mName);
    // Starts each case without files, so the single file found below is the one this case stored.
    std::filesystem::remove_all(Folder());
    const unsigned p = Link("");
    ProgramCache::Store("sources A", p);
    glDeleteProgram(p);
    ASSERT_EQ(Files().size(), 1u);
    const std::filesystem::path aFile = Files()[0];
    std::string aBytes = StoreTestFolder::ReadFile(aFile);
    const std::size_t aSize = aBytes.size();
    c.mDamage(aBytes);
    StoreTestFolder::WriteFile(aFile, aBytes);

    EXPECT_EQ(ProgramCache::Load("sources A"), 0u);
    // What the shader does then: builds the program again and stores it over the damaged file.
    const unsigned aAgain = Link("");
    ProgramCache::Store("sources A", aAgain);
    glDeleteProgram(aAgain);
    // The size proves the replacement only for damage that changed the length, such as the halved
    // file. For the flipped bytes the proof is the Load that follows.
    EXPECT_EQ(std::filesystem::file_size(aFile), aSize);
    const unsigned aLoaded = ProgramCache::Load("sources A");
    EXPECT_NE(aLoaded, 0u);
    glDeleteProgram(aLoaded);
  }
}

TEST_F(ProgramCacheRendered, AFolderItCannotWriteIsReportedOnceAndShadersStillBuild) {
  StoreTestFolder::WriteFile(mRoot / "file", "x");
  // The parent of this path is a regular file, so the folder cannot be created whatever rights the
  // user running the test has.
  ProgramCache::SetFolder(mRoot / "file" / "programs");
  Shader a, b;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(a.Build("first", kVertex, kFragment));
  // The extra define gives the second shader sources of its own, so it is a separate program with
  // its own attempt to store.
  EXPECT_TRUE(b.Build("second", kVertex, kFragment, "#define SECOND\n"));
  const std::string aErr = testing::internal::GetCapturedStderr();
  // Counts line ends over both builds, so a second report, or any other line on stderr, fails the
  // test.
  EXPECT_EQ(std::count(aErr.begin(), aErr.end(), '\n'), 1) << aErr;
  EXPECT_NE(aErr.find("program cache"), std::string::npos) << aErr;
}

}  // namespace
}  // namespace vx::test
