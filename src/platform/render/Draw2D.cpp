#include "platform/render/Draw2D.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"

namespace vx {

uint32_t Draw2D::Pack(Color c) {
  // Clamping comes first so that no channel spills into its neighbour; adding 0.5 rounds, so 0.5
  // becomes 128. Red ends up in the lowest byte and alpha in the highest.
  auto b = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void Draw2D::Begin(int pWidth, int pHeight) {
  mWidth = pWidth;
  mHeight = pHeight;
  mPainted.clear();
  mBatchOf.clear();
  mRegions.clear();
  mFirstRegion.clear();
  mLastRegion.clear();
  mVertices.clear();
  mBatches.clear();
  mGathered = true;
  mClips.clear();
}

void Draw2D::PushClip(const Rect& pRect) {
  // Intersecting with the clip below means a nested clip can only narrow the area, never reach
  // outside its parent.
  mClips.push_back(mClips.empty() ? pRect : Rect::Intersect(mClips.back(), pRect));
}

void Draw2D::PopClip() {
  if (!mClips.empty()) mClips.pop_back();
}

Rect Draw2D::CurrentClip() const {
  return mClips.empty() ? Rect{0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)} : mClips.back();
}

void Draw2D::Quad(const Rect& r, Texture* pTexture, uint32_t pColor, Rect pUv, float pRadius, float pBorder, float pMode,
                  float pParam, float pFillStart, float pFillDirection, std::optional<uint32_t> pUpperColor) {
  const uint32_t aUpper = pUpperColor.value_or(pColor);
  if (r.w <= 0 || r.h <= 0 || ((pColor | aUpper) >> 24) == 0) return;
  const bool aClipped = !mClips.empty();
  const Rect aClip = aClipped ? mClips.back() : Rect{};
  if (aClipped && Rect::Intersect(aClip, r).w <= 0) return;
  if (aClipped && Rect::Intersect(aClip, r).h <= 0) return;
  const Batch aKind{pTexture, aClip, aClipped, 0, 0, pMode == 0 && pParam < 1};
  int aBatch = JoinableBatch(aKind, r);
  if (aBatch < 0) {
    aBatch = static_cast<int>(mBatches.size());
    mBatches.push_back(aKind);
    mFirstRegion.push_back(static_cast<int>(mRegions.size()));
    mLastRegion.push_back(-1);
  }
  Cover(aBatch, r);
  mBatchOf.push_back(aBatch);
  mBatches[static_cast<std::size_t>(aBatch)].mIndexCount += 6;
  mGathered = false;
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  // Corners: lower-left, lower-right, upper-right, upper-left; v of the picture runs downwards.
  const float xs[4] = {r.x, r.XMax(), r.XMax(), r.x};
  const float ys[4] = {r.y, r.y, r.YMax(), r.YMax()};
  const float us[4] = {pUv.x, pUv.XMax(), pUv.XMax(), pUv.x};
  const float vs[4] = {pUv.YMax(), pUv.YMax(), pUv.y, pUv.y};
  const float ls[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  for (int i = 0; i < 4; ++i)
    mPainted.push_back({xs[i], ys[i], us[i], vs[i], i < 2 ? pColor : aUpper, ls[i][0], ls[i][1], hw, hh, pRadius, pBorder,
                        pMode, pParam, pFillStart, pFillDirection});
}

namespace {
// Rectangles this close are one region: the glyphs of a line, the parts of a widget.
constexpr float kRegionGap = 4.0f;
// Quads are taken a pixel larger when checked for overlap, so that edge pixels are never shared.
constexpr float kOverlapMargin = 1.0f;

Rect Grown(const Rect& r, float d) { return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}; }
bool Overlap(const Rect& a, const Rect& b) {
  const Rect i = Rect::Intersect(a, b);
  return i.w > 0 && i.h > 0;
}
Rect Union(const Rect& a, const Rect& b) {
  return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.XMax(), b.XMax()), std::max(a.YMax(), b.YMax())});
}
}  // namespace

int Draw2D::JoinableBatch(const Batch& pKind, const Rect& pQuad) const {
  int aLast = static_cast<int>(mBatches.size()) - 1;
  while (aLast >= 0) {
    const Batch& b = mBatches[static_cast<std::size_t>(aLast)];
    if (b.mTexture == pKind.mTexture && b.mClipped == pKind.mClipped && (!b.mClipped || b.mClip == pKind.mClip) &&
        b.mRadial == pKind.mRadial)
      break;
    --aLast;
  }
  if (aLast < 0) return -1;
  const Rect aArea = Grown(pQuad, kOverlapMargin);
  for (std::size_t i = static_cast<std::size_t>(mFirstRegion[static_cast<std::size_t>(aLast)]); i < mRegions.size(); ++i)
    if (mRegions[i].mBatch > aLast && Overlap(mRegions[i].mRect, aArea)) return -1;
  return aLast;
}

void Draw2D::Cover(int pBatch, const Rect& pQuad) {
  int& aLast = mLastRegion[static_cast<std::size_t>(pBatch)];
  if (aLast >= 0 && Overlap(Grown(mRegions[static_cast<std::size_t>(aLast)].mRect, kRegionGap), pQuad)) {
    Rect& aRegion = mRegions[static_cast<std::size_t>(aLast)].mRect;
    aRegion = Union(aRegion, pQuad);
    return;
  }
  aLast = static_cast<int>(mRegions.size());
  mRegions.push_back({pQuad, pBatch});
}

void Draw2D::Gather() const {
  if (mGathered) return;
  mGathered = true;
  int aFirst = 0;
  for (Batch& b : mBatches) {
    b.mFirstIndex = aFirst;
    aFirst += b.mIndexCount;
  }
  // Each batch's next free quad, filled in painted order.
  std::vector<int>& aNext = mNextQuad;
  aNext.resize(mBatches.size());
  for (std::size_t i = 0; i < mBatches.size(); ++i) aNext[i] = mBatches[i].mFirstIndex / 6;
  mVertices.resize(mPainted.size());
  for (std::size_t q = 0; q < mBatchOf.size(); ++q) {
    const std::size_t aAt = static_cast<std::size_t>(aNext[static_cast<std::size_t>(mBatchOf[q])]++) * 4;
    std::copy(mPainted.begin() + static_cast<std::ptrdiff_t>(q * 4), mPainted.begin() + static_cast<std::ptrdiff_t>(q * 4 + 4),
              mVertices.begin() + static_cast<std::ptrdiff_t>(aAt));
  }
}

namespace {
// Corners round at most to the middle of the shorter side.
float CornerWithin(float pRadius, const Rect& r) { return std::min(pRadius, std::min(r.w, r.h) * 0.5f); }
}  // namespace

void Draw2D::FillRect(const Rect& pRect, Color pColor, float pCornerRadius, float pBorder) {
  Quad(pRect, Texture::White().get(), Pack(pColor), {0, 0, 1, 1}, CornerWithin(pCornerRadius, pRect),
       pBorder, 0, 1, 0, 1);
}

void Draw2D::DrawImage(const Rect& pRect, const TexturePtr& pTexture, Color pColor, Rect pUv, float pCornerRadius,
                       float pRadialFill, float pFillStart, bool pClockwise) {
  if (pRadialFill <= 0) return;
  // A generated ramp, whole, is the same colours laid on the quad's corners: the ramp's at the
  // picture's top and bottom rows, times the image's colour. No picture is read for its pixels.
  Color aTop, aBottom;
  if (pTexture && pRadialFill >= 1 && pTexture->RampColors(aTop, aBottom)) {
    auto aAt = [&](float v) {
      const Color c = Color::Lerp(aTop, aBottom, v);
      return Pack({c.r * pColor.r, c.g * pColor.g, c.b * pColor.b, c.a * pColor.a});
    };
    Quad(pRect, Texture::White().get(), aAt(pUv.YMax()), {0, 0, 1, 1}, CornerWithin(pCornerRadius, pRect),
         0, 0, 1, 0, 1, aAt(pUv.y));
    return;
  }
  // The generated circle icon is a white disc 0.85 of its square. Whole and square, it is drawn as
  // a quad round to its middle instead: a software driver then reads no picture for its pixels,
  // the dearest part of them, and the edge stays one pixel wide at any size.
  if (pTexture && pTexture->IsCircleIcon() && pRadialFill >= 1 && pUv == Rect{0, 0, 1, 1} && pCornerRadius <= 0 &&
      std::fabs(pRect.w - pRect.h) < 0.5f) {
    const float aSide = 0.85f * pRect.w, aInset = 0.5f * (pRect.w - aSide);
    FillRect({pRect.x + aInset, pRect.y + aInset, aSide, aSide}, pColor, 0.5f * aSide);
    return;
  }
  Quad(pRect, pTexture ? pTexture.get() : Texture::White().get(), Pack(pColor), pUv,
       CornerWithin(pCornerRadius, pRect), 0, 0, std::min(pRadialFill, 1.0f), pFillStart,
       pClockwise ? 1.0f : -1.0f);
}

void Draw2D::DrawText(const TextLayout::Result& pLayout, const TextStyle& s, Vec2 pOffset) {
  if (!pLayout.mFont || !pLayout.mFont->Loaded()) return;
  Font& f = *pLayout.mFont;
  Texture* aAtlas = f.Atlas().get();
  // One distance unit of the atlas, in pixels at the base size: 255 / (128 / padding).
  const float aUnit = 128.0f / Font::kPadding / 255.0f;  // atlas value change per base-size pixel
  // The glyph's edge lies at this atlas value. A lower threshold lies further out, which is how
  // the passes below thicken the letters.
  const float aEdge = 128.0f / 255.0f;
  auto aPass = [&](Vec2 pShift, Color pColor, float pThreshold) {
    const uint32_t aColor = Pack(pColor);
    for (const TextLayout::Quad& q : pLayout.mQuads) {
      const Font::Glyph& g = f.Rasterised(q.mCodepoint);
      if (!g.mHasPicture) continue;
      Rect r = q.mRect;
      r.x += pOffset.x + pShift.x;
      r.y += pOffset.y + pShift.y;
      Quad(r, aAtlas, aColor, {g.mU0, g.mV0, g.mU1 - g.mU0, g.mV1 - g.mV0}, 0, 0, 1, pThreshold, 0, 1);
    }
  };
  const float aBasePixels = Font::kBaseSize;
  if (s.mShadow > 0 && s.mShadowColor.a > 0) {
    const float d = s.mShadow * pLayout.mSize;
    // The shadow is widened by the outline so that it matches the outlined letters, and the width
    // stays below the atlas padding, where the distance data ends. At size 40 with mShadow 0.1 it
    // shifts 2 right and 4 down.
    aPass({d * 0.5f, -d}, s.mShadowColor, aEdge - std::min(s.mOutline * aBasePixels, Font::kPadding - 1.0f) * aUnit);
  }
  if (s.mOutline > 0 && s.mOutlineColor.a > 0)
    aPass({}, s.mOutlineColor, aEdge - std::min(s.mOutline * aBasePixels, Font::kPadding - 1.0f) * aUnit);
  // The fill comes last of the three passes so that it covers the inner part of the shadow and
  // outline.
  aPass({}, s.mColor, aEdge);
  if (s.mUnderline) {
    const float aThick = std::max(1.0f, pLayout.mSize * 0.07f);
    for (const TextLayout::Line& l : pLayout.mLines) {
      if (l.mWidth <= 0) continue;
      if (s.mOutline > 0 && s.mOutlineColor.a > 0) {
        const float o = s.mOutline * pLayout.mSize;
        // The outline's bar goes under the underline and sticks out by o on each side: at size 40
        // with mOutline 0.05, o is 2 and a 2.8 pixel line gets a 6.8 pixel bar.
        FillRect({pOffset.x + l.mLeft - o, pOffset.y + l.mBaseline - pLayout.mSize * 0.12f - o, l.mWidth + 2 * o, aThick + 2 * o},
                 s.mOutlineColor);
      }
      FillRect({pOffset.x + l.mLeft, pOffset.y + l.mBaseline - pLayout.mSize * 0.12f, l.mWidth, aThick}, s.mColor);
    }
  }
}

void Draw2D::DrawTextBox(std::string_view pText, const Rect& pBox, const TextLayout::Options& pOptions,
                         const TextStyle& pStyle) {
  // mScratch is shared by all calls and holds the layout only until the next one.
  TextLayout::Layout(pText, pBox, pOptions, mScratch);
  DrawText(mScratch, pStyle);
}

}  // namespace vx
