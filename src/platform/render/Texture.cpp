#include "platform/render/Texture.h"

#include <epoxy/gl.h>
#include <fmt/core.h>
#include <stb_image.h>

#include <map>

#include "platform/io/Assets.h"
#include "platform/render/TextureGen.h"

namespace vx {

namespace {

// The map shares ownership and nothing erases from it, so a texture obtained by name lives until
// the program exits.
std::map<std::string, std::shared_ptr<Texture>>& Named() {
  static std::map<std::string, std::shared_ptr<Texture>> aNamed;
  return aNamed;
}

// Textures that hold a GL name, not owned here: Bind adds them and the destructor takes them out.
std::vector<Texture*>& AllTextures() {
  static std::vector<Texture*> aAll;
  return aAll;
}

bool EndsWith(const std::string& s, const char* pSuffix) {
  const std::string aSuffix = pSuffix;
  return s.size() >= aSuffix.size() && s.compare(s.size() - aSuffix.size(), aSuffix.size(), aSuffix) == 0;
}

// Squares of 4 pixels, white and magenta: x = 4, y = 0 is odd, so green drops to 0. The fill with
// 255 also makes the picture opaque.
void MissingPattern(int& w, int& h, std::vector<uint8_t>& p) {
  w = h = 16;
  p.assign(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* q = &p[(y * 16 + x) * 4];
      const bool aOdd = ((x / 4) + (y / 4)) % 2;
      q[0] = 255;
      q[1] = aOdd ? 0 : 255;
      q[2] = 255;
    }
}

}  // namespace

std::shared_ptr<Texture> Texture::Get(const std::string& pName) {
  auto& aNamed = Named();
  auto it = aNamed.find(pName);
  if (it != aNamed.end()) return it->second;
  auto aTexture = std::make_shared<Texture>(pName, Format::Rgba8);
  aTexture->mKeepPixels = false;  // a file or a generator makes them again
  aTexture->mRamp = TextureGen::Ramp(pName, aTexture->mRampTop, aTexture->mRampBottom);
  aTexture->mCircleIcon = pName == "icon:circle";
  aNamed.emplace(pName, aTexture);
  return aTexture;
}

std::shared_ptr<Texture> Texture::White() {
  // Two by two with a mip level below, sampled as every generated picture is: a software
  // rasteriser then draws untextured and textured quads with one compiled shader instead of two.
  static const std::shared_ptr<Texture> aWhite =
      FromPixels("white", 2, 2, Format::Rgba8, std::vector<uint8_t>(2 * 2 * 4, 255), true);
  return aWhite;
}

std::shared_ptr<Texture> Texture::FromPixels(std::string pName, int pWidth, int pHeight, Format pFormat,
                                             std::vector<uint8_t> pPixels, bool pMipmaps) {
  auto aTexture = std::make_shared<Texture>(std::move(pName), pFormat);
  aTexture->mMipmaps = pMipmaps;
  // This marks the pixels as present, so the name is never looked up as a file or generator, and
  // the texture stays out of the shared map.
  aTexture->SetPixels(pWidth, pHeight, std::move(pPixels));
  return aTexture;
}

Texture::~Texture() {
  std::erase(AllTextures(), this);
  // GL names are not freed here: the context may already be gone at program exit.
}

void Texture::EnsurePixels() {
  if (mHavePixels) return;
  mHavePixels = true;
  // Made again after an upload: GL has these very pixels already.
  if (!mSized) {
    mDirtyBegin = 0;
    mDirtyEnd = 1 << 30;
  }
  mSized = true;
  if (EndsWith(mName, ".png")) {
    const std::string aPath = Assets::Path(mName).string();
    int aChannels = 0;
    stbi_uc* aData = stbi_load(aPath.c_str(), &mWidth, &mHeight, &aChannels, 4);
    if (aData) {
      mPixels.assign(aData, aData + static_cast<std::size_t>(mWidth) * mHeight * 4);
      stbi_image_free(aData);
      return;
    }
    fmt::print(stderr, "vexhurl: cannot read texture \"{}\"\n", mName);
    MissingPattern(mWidth, mHeight, mPixels);
    return;
  }
  TextureGen::Image aImage;
  if (TextureGen::Make(mName, aImage)) {
    mWidth = aImage.mWidth;
    mHeight = aImage.mHeight;
    mPixels = std::move(aImage.mPixels);
    return;
  }
  fmt::print(stderr, "vexhurl: unknown texture \"{}\"\n", mName);
  MissingPattern(mWidth, mHeight, mPixels);
}

int Texture::Width() {
  if (!mSized) EnsurePixels();
  return mWidth;
}
int Texture::Height() {
  if (!mSized) EnsurePixels();
  return mHeight;
}
std::vector<uint8_t>& Texture::Pixels() {
  EnsurePixels();
  mKeepPixels = true;
  mRamp = mCircleIcon = false;
  return mPixels;
}

void Texture::SetPixels(int pWidth, int pHeight, std::vector<uint8_t> pPixels) {
  mWidth = pWidth;
  mHeight = pHeight;
  mPixels = std::move(pPixels);
  mHavePixels = true;
  mSized = true;
  mKeepPixels = true;  // nothing could make these again
  mRamp = mCircleIcon = false;
  mDirtyBegin = 0;
  mDirtyEnd = pHeight;
}

void Texture::MarkDirty(int pRowBegin, int pRowEnd) {
  // An empty range is replaced, not merged: joining rows 10 to 12 with the cleared 0 to 0 would
  // send 0 to 12. The end row is exclusive.
  if (mDirtyEnd <= mDirtyBegin) {
    mDirtyBegin = pRowBegin;
    mDirtyEnd = pRowEnd;
  } else {
    mDirtyBegin = std::min(mDirtyBegin, pRowBegin);
    mDirtyEnd = std::max(mDirtyEnd, pRowEnd);
  }
}

namespace {

// One mip level from the one above: each texel the rounded mean of the 2x2 block it covers. Sizes
// halve rounding down, as GL sizes levels, so an odd size's last row or column is left out; a
// side of one texel pairs with itself.
std::vector<uint8_t> HalveLevel(const std::vector<uint8_t>& pAbove, int pWidth, int pHeight, int pChannels,
                                int& pHalfWidth, int& pHalfHeight) {
  pHalfWidth = std::max(1, pWidth / 2);
  pHalfHeight = std::max(1, pHeight / 2);
  std::vector<uint8_t> aOut(static_cast<std::size_t>(pHalfWidth) * static_cast<std::size_t>(pHalfHeight) *
                            static_cast<std::size_t>(pChannels));
  auto aAt = [&](int x, int y, int c) {
    return static_cast<unsigned>(pAbove[(static_cast<std::size_t>(std::min(y, pHeight - 1)) * static_cast<std::size_t>(pWidth) +
                                         static_cast<std::size_t>(std::min(x, pWidth - 1))) *
                                            static_cast<std::size_t>(pChannels) +
                                        static_cast<std::size_t>(c)]);
  };
  std::size_t i = 0;
  for (int y = 0; y < pHalfHeight; ++y)
    for (int x = 0; x < pHalfWidth; ++x)
      for (int c = 0; c < pChannels; ++c) {
        const unsigned aSum = aAt(2 * x, 2 * y, c) + aAt(2 * x + 1, 2 * y, c) + aAt(2 * x, 2 * y + 1, c) +
                              aAt(2 * x + 1, 2 * y + 1, c);
        aOut[i++] = static_cast<uint8_t>((aSum + 2) / 4);
      }
  return aOut;
}

}  // namespace

void Texture::UploadMips(int pInternal, unsigned pFormat) {
  // Built here rather than by glGenerateMipmap: the pixels are on the CPU already, and some drivers
  // compile blit shaders for the GPU path the first time it runs, which shows as a slow start.
  const int aChannels = mFormat == Format::R8 ? 1 : 4;
  std::vector<uint8_t> aLevel;
  const std::vector<uint8_t>* aAbove = &mPixels;
  int w = mWidth, h = mHeight;
  for (int aIndex = 1; w > 1 || h > 1; ++aIndex) {
    int aHalfW = 0, aHalfH = 0;
    aLevel = HalveLevel(*aAbove, w, h, aChannels, aHalfW, aHalfH);  // reads the level above before it is replaced
    aAbove = &aLevel;
    w = aHalfW;
    h = aHalfH;
    glTexImage2D(GL_TEXTURE_2D, aIndex, pInternal, w, h, 0, static_cast<GLenum>(pFormat), GL_UNSIGNED_BYTE, aLevel.data());
  }
}

void Texture::Bind(int pUnit) {
  if (!mSized) EnsurePixels();
  glActiveTexture(GL_TEXTURE0 + pUnit);
  const GLenum aFormat = mFormat == Format::R8 ? GL_RED : GL_RGBA;
  const GLint aInternal = mFormat == Format::R8 ? GL_R8 : GL_RGBA8;
  if (mGlId == 0) {
    glGenTextures(1, &mGlId);
    AllTextures().push_back(this);
    mGlWidth = mGlHeight = 0;
  }
  glBindTexture(GL_TEXTURE_2D, mGlId);
  if (mDirtyEnd > mDirtyBegin || mGlWidth != mWidth || mGlHeight != mHeight) {
    EnsurePixels();  // made again when they were let go (after the context was lost)
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mGlWidth != mWidth || mGlHeight != mHeight) {
      glTexImage2D(GL_TEXTURE_2D, 0, aInternal, mWidth, mHeight, 0, aFormat, GL_UNSIGNED_BYTE, mPixels.data());
      mGlWidth = mWidth;
      mGlHeight = mHeight;
    } else {
      const int aBegin = std::max(0, mDirtyBegin), aEnd = std::min(mHeight, mDirtyEnd);
      const std::size_t aStride = static_cast<std::size_t>(mWidth) * (mFormat == Format::R8 ? 1 : 4);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, aBegin, mWidth, aEnd - aBegin, aFormat, GL_UNSIGNED_BYTE,
                      mPixels.data() + aStride * aBegin);
    }
    mDirtyBegin = mDirtyEnd = 0;
    const bool aMips = mMipmaps && (mWidth > 1 || mHeight > 1);  // a single row has levels too
    if (aMips) UploadMips(aInternal, aFormat);
    // One mip level at a time: half the texel reads of blending two, and the same look on a court.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, aMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint aWrap = mRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, aWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, aWrap);
    if (!mKeepPixels) {
      // GL holds the copy that is drawn; this one would only double the memory.
      std::vector<uint8_t>().swap(mPixels);
      mHavePixels = false;
    }
  }
}

void Texture::ReleaseAllGpu() {
  // The zeroed GL size differs from the picture's, so the next Bind uploads everything even when
  // no row is dirty.
  for (Texture* t : AllTextures()) {
    t->mGlId = 0;
    t->mGlWidth = t->mGlHeight = 0;
  }
  AllTextures().clear();
}

void FieldCodec<std::shared_ptr<Texture>>::Read(const Json& j, std::shared_ptr<Texture>& v, ReadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected a texture name");
  const std::string aName = j.get<std::string>();
  if (aName.empty()) c.Fail("expected a texture name");
  if (!EndsWith(aName, ".png")) {
    // Generated names are checked now so that a typo is refused with the file, not drawn magenta.
    TextureGen::Image aProbe;
    // Only the part before the first colon is compared. Without a colon, find gives npos and
    // substr returns the whole name.
    const auto aColon = aName.find(':');
    const std::string aKind = aName.substr(0, aColon);
    static const char* kKinds[] = {"checks", "stripes", "gradient", "radial", "soft", "wood", "noise", "grid", "tiles", "hex", "icon"};
    bool aKnown = false;
    for (const char* k : kKinds) aKnown = aKnown || aKind == k;
    if (!aKnown) c.Fail("unknown texture \"" + aName + "\"");
    if (aKind == "icon") {
      const std::string aRest = aColon == std::string::npos ? "" : aName.substr(aColon + 1);
      const std::string aIcon = aRest.substr(0, aRest.find(':'));
      const auto& aIcons = TextureGen::IconNames();
      if (std::find(aIcons.begin(), aIcons.end(), aIcon) == aIcons.end()) c.Fail("unknown icon \"" + aIcon + "\"");
    }
  }
  // No file is opened here, so an unreadable PNG is reported at first use instead.
  v = Texture::Get(aName);
}

}  // namespace vx
