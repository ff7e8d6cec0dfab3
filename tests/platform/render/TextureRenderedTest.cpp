#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/TextureGen.h"
#include "support/RenderedFixture.h"

namespace vx::test {

class TextureRendered : public RenderedFixture {
 protected:
  /// The texels of one mip level of the texture bound now, pWidth x pHeight at that level. Read
  /// through a framebuffer (what GLES 3 offers), as RGBA, keeping the first pChannels of each.
  static std::vector<uint8_t> Level(int pLevel, int pChannels, int pWidth, int pHeight) {
    GLint aTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &aTexture);
    GLuint aFramebuffer = 0;
    glGenFramebuffers(1, &aFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, aFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(aTexture), pLevel);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> aRgba(static_cast<std::size_t>(pWidth * pHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pWidth, pHeight, GL_RGBA, GL_UNSIGNED_BYTE, aRgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &aFramebuffer);
    std::vector<uint8_t> aOut;
    for (std::size_t i = 0; i < aRgba.size(); i += 4)
      for (int c = 0; c < pChannels; ++c) aOut.push_back(aRgba[i + static_cast<std::size_t>(c)]);
    return aOut;
  }
};

// Mip levels are built from the pixels down to 1x1: each texel the rounded mean of the 2x2 block it
// covers, sizes halving as GL sizes them; a texture without mipmaps samples level 0 only.
TEST_F(TextureRendered, MipLevelsAreTheMeansOfTheLevelAbove) {
  // 3x2, one channel: level 1 is 1x1, the block of columns 0 and 1.
  auto aGrey = Texture::FromPixels("grey", 3, 2, Texture::Format::R8, {0, 100, 200, 50, 150, 250});
  aGrey->Bind(0);
  EXPECT_EQ(Level(1, 1, 1, 1), (std::vector<uint8_t>{75}));  // 1x1: (0 + 100 + 50 + 150) / 4
  auto aColour = Texture::FromPixels("colour", 2, 2, Texture::Format::Rgba8,
                                     {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 1});
  aColour->Bind(0);
  EXPECT_EQ(Level(1, 4, 1, 1), (std::vector<uint8_t>{128, 128, 128, 192}));  // rounded: 510 / 4, 766 / 4
  GLint aMin = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &aMin);
  EXPECT_EQ(aMin, GL_LINEAR_MIPMAP_NEAREST);
  // One row (a picture of stripes): its levels halve along the row, down to one texel.
  auto aRow = Texture::FromPixels("row", 4, 1, Texture::Format::R8, {0, 100, 200, 40});
  aRow->Bind(0);
  EXPECT_EQ(Level(1, 1, 2, 1), (std::vector<uint8_t>{50, 120}));
  EXPECT_EQ(Level(2, 1, 1, 1), (std::vector<uint8_t>{85}));  // (50 + 120 + 50 + 120) / 4, rounded
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &aMin);
  EXPECT_EQ(aMin, GL_LINEAR_MIPMAP_NEAREST);

  auto aFlat = Texture::FromPixels("flat", 2, 2, Texture::Format::R8, {1, 2, 3, 4}, false);
  aFlat->Bind(0);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &aMin);
  EXPECT_EQ(aMin, GL_LINEAR);
}

// A texture got by name lets its pixels go once GL has them, and makes the same ones again when
// they are wanted: for a lost context's upload, or for a caller (who may then change them, so
// they stay). One made from pixels in memory keeps them.
TEST_F(TextureRendered, NamedTexturesLetTheirPixelsGoOnceUploaded) {
  const std::string aRecipe = "checks:#FF0000:#00FF00:4";
  TextureGen::Image aMade;
  ASSERT_TRUE(TextureGen::Make(aRecipe, aMade));
  const int w = aMade.mWidth, h = aMade.mHeight;
  const std::shared_ptr<Texture> t = Texture::Get(aRecipe);
  t->Bind(0);
  EXPECT_FALSE(t->HoldsPixels());
  EXPECT_EQ(Level(0, 4, w, h), aMade.mPixels);
  EXPECT_EQ(t->Width(), w);  // the size is known without making them again
  EXPECT_EQ(t->Height(), h);
  EXPECT_FALSE(t->HoldsPixels());
  t->Bind(0);  // nothing changed: nothing to make or upload
  EXPECT_FALSE(t->HoldsPixels());

  Texture::ReleaseAllGpu();  // as when the context goes: the next bind uploads them again
  glBindTexture(GL_TEXTURE_2D, 0);
  t->Bind(0);
  EXPECT_EQ(Level(0, 4, w, h), aMade.mPixels);
  EXPECT_FALSE(t->HoldsPixels());

  EXPECT_EQ(t->Pixels(), aMade.mPixels);
  t->Pixels()[0] = 7;  // a caller's change is kept and drawn
  t->MarkDirty(0, 1);
  t->Bind(0);
  EXPECT_TRUE(t->HoldsPixels());
  EXPECT_EQ(Level(0, 4, w, h)[0], 7);

  auto aOwn = Texture::FromPixels("own", 2, 2, Texture::Format::R8, {1, 2, 3, 4});
  aOwn->Bind(0);
  EXPECT_TRUE(aOwn->HoldsPixels());
}

}  // namespace vx::test
