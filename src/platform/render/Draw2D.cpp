#include "platform/render/Draw2D.h"

#include <algorithm>

#include "platform/render/Font.h"

namespace vx {

uint32_t Draw2D::Pack(Color c) {
  auto b = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void Draw2D::Begin(int pWidth, int pHeight) {
  mWidth = pWidth;
  mHeight = pHeight;
  mVertices.clear();
  mIndices.clear();
  mBatches.clear();
  mClips.clear();
}

void Draw2D::PushClip(const Rect& pRect) {
  mClips.push_back(mClips.empty() ? pRect : Rect::Intersect(mClips.back(), pRect));
}

void Draw2D::PopClip() {
  if (!mClips.empty()) mClips.pop_back();
}

Rect Draw2D::CurrentClip() const {
  return mClips.empty() ? Rect{0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)} : mClips.back();
}

void Draw2D::Quad(const Rect& r, Texture* pTexture, uint32_t pColor, Rect pUv, float pRadius, float pBorder, float pMode,
                  float pParam, float pFillStart, float pFillDirection) {
  if (r.w <= 0 || r.h <= 0 || (pColor >> 24) == 0) return;
  const bool aClipped = !mClips.empty();
  const Rect aClip = aClipped ? mClips.back() : Rect{};
  if (aClipped && Rect::Intersect(aClip, r).w <= 0) return;
  if (aClipped && Rect::Intersect(aClip, r).h <= 0) return;
  const bool aRadial = pMode == 0 && pParam < 1;
  if (mBatches.empty() || mBatches.back().mTexture != pTexture || mBatches.back().mClipped != aClipped ||
      (aClipped && !(mBatches.back().mClip == aClip)) || mBatches.back().mRadial != aRadial) {
    mBatches.push_back({pTexture, aClip, aClipped, static_cast<int>(mIndices.size()), 0, aRadial});
  }
  const uint32_t b = static_cast<uint32_t>(mVertices.size());
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  // Corners: lower-left, lower-right, upper-right, upper-left; v of the picture runs downwards.
  const float xs[4] = {r.x, r.XMax(), r.XMax(), r.x};
  const float ys[4] = {r.y, r.y, r.YMax(), r.YMax()};
  const float us[4] = {pUv.x, pUv.XMax(), pUv.XMax(), pUv.x};
  const float vs[4] = {pUv.YMax(), pUv.YMax(), pUv.y, pUv.y};
  const float ls[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  for (int i = 0; i < 4; ++i)
    mVertices.push_back({xs[i], ys[i], us[i], vs[i], pColor, ls[i][0], ls[i][1], hw, hh, pRadius, pBorder, pMode, pParam,
                         pFillStart, pFillDirection});
  mIndices.insert(mIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  mBatches.back().mIndexCount += 6;
}

void Draw2D::FillRect(const Rect& pRect, Color pColor, float pCornerRadius, float pBorder) {
  Quad(pRect, Texture::White().get(), Pack(pColor), {0, 0, 1, 1}, std::min(pCornerRadius, std::min(pRect.w, pRect.h) * 0.5f),
       pBorder, 0, 1, 0, 1);
}

void Draw2D::DrawImage(const Rect& pRect, const TexturePtr& pTexture, Color pColor, Rect pUv, float pCornerRadius,
                       float pRadialFill, float pFillStart, bool pClockwise) {
  if (pRadialFill <= 0) return;
  Quad(pRect, pTexture ? pTexture.get() : Texture::White().get(), Pack(pColor), pUv,
       std::min(pCornerRadius, std::min(pRect.w, pRect.h) * 0.5f), 0, 0, std::min(pRadialFill, 1.0f), pFillStart,
       pClockwise ? 1.0f : -1.0f);
}

void Draw2D::DrawText(const TextLayout::Result& pLayout, const TextStyle& s, Vec2 pOffset) {
  if (!pLayout.mFont || !pLayout.mFont->Loaded()) return;
  Font& f = *pLayout.mFont;
  Texture* aAtlas = f.Atlas().get();
  // One distance unit of the atlas, in pixels at the base size: 255 / (128 / padding).
  const float aUnit = 128.0f / Font::kPadding / 255.0f;  // atlas value change per base-size pixel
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
    aPass({d * 0.5f, -d}, s.mShadowColor, aEdge - std::min(s.mOutline * aBasePixels, Font::kPadding - 1.0f) * aUnit);
  }
  if (s.mOutline > 0 && s.mOutlineColor.a > 0)
    aPass({}, s.mOutlineColor, aEdge - std::min(s.mOutline * aBasePixels, Font::kPadding - 1.0f) * aUnit);
  aPass({}, s.mColor, aEdge);
  if (s.mUnderline) {
    const float aThick = std::max(1.0f, pLayout.mSize * 0.07f);
    for (const TextLayout::Line& l : pLayout.mLines) {
      if (l.mWidth <= 0) continue;
      if (s.mOutline > 0 && s.mOutlineColor.a > 0) {
        const float o = s.mOutline * pLayout.mSize;
        FillRect({pOffset.x + l.mLeft - o, pOffset.y + l.mBaseline - pLayout.mSize * 0.12f - o, l.mWidth + 2 * o, aThick + 2 * o},
                 s.mOutlineColor);
      }
      FillRect({pOffset.x + l.mLeft, pOffset.y + l.mBaseline - pLayout.mSize * 0.12f, l.mWidth, aThick}, s.mColor);
    }
  }
}

void Draw2D::DrawTextBox(std::string_view pText, const Rect& pBox, const TextLayout::Options& pOptions,
                         const TextStyle& pStyle) {
  TextLayout::Layout(pText, pBox, pOptions, mScratch);
  DrawText(mScratch, pStyle);
}

}  // namespace vx
