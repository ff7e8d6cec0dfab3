#pragma once
// Draw2D: the screen-space drawing list that widgets paint into each frame: rectangles (rounded,
// outlined, radially filled), pictures and text, clipped by a stack of rectangles. Coordinates are
// pixels from the lower left of the screen. The list is plain data: it is built the same way with
// or without a window, and the renderer turns it into as few GL draws as textures and clips allow.
// A quad joins the last batch of its kind even when other batches came between, as long as none of
// their quads overlap it: those draws then change order, but pixels that no two of them share come
// out the same in any order. A screen that alternates panels, icons and text (a scoreboard) is
// drawn in a few batches instead of one per widget.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/render/Rect.h"
#include "platform/render/TextLayout.h"
#include "platform/render/Texture.h"

namespace vx {

class Draw2D {
 public:
  struct Vertex {
    float x, y, u, v;
    uint32_t mColor;      ///< RGBA8, R in the low byte
    float lx, ly;         ///< position relative to the quad's centre, pixels
    float hw, hh;         ///< half size of the quad, pixels
    float mRadius;        ///< corner radius, pixels (rounded rectangles)
    float mBorder;        ///< outline width in pixels; 0 fills
    float mMode;          ///< 0 picture, 1 distance-field text
    float mParam;         ///< picture: radial fill 0..1 (1 = whole); text: edge threshold
    float mFillStart;     ///< radial fill: start angle in degrees, clockwise from the top
    float mFillDirection; ///< +1 clockwise, -1 counter-clockwise
  };
  struct Batch {
    Texture* mTexture = nullptr;
    Rect mClip;
    bool mClipped = false;
    int mFirstIndex = 0;
    int mIndexCount = 0;
    bool mRadial = false;  ///< pictures filled radially (less than whole): they alone need the fill's angle
  };
  struct TextStyle {
    Color mColor = Color::White();
    float mOutline = 0;          ///< outline width as a fraction of the size (up to ~0.15)
    Color mOutlineColor = Color::Black();
    float mShadow = 0;           ///< drop shadow offset as a fraction of the size
    Color mShadowColor{0, 0, 0, 0.45f};
    bool mUnderline = false;
  };

  /// Starts a new list for a screen of the given size.
  void Begin(int pWidth, int pHeight);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  /// Clips what follows to pRect intersected with the current clip.
  void PushClip(const Rect& pRect);
  void PopClip();
  bool Clipping() const { return !mClips.empty(); }
  Rect CurrentClip() const;

  void FillRect(const Rect& pRect, Color pColor, float pCornerRadius = 0, float pBorder = 0);
  /// pUv: the part of the picture, (0,0) its top-left corner and (1,1) its bottom-right.
  void DrawImage(const Rect& pRect, const TexturePtr& pTexture, Color pColor, Rect pUv = {0, 0, 1, 1},
                 float pCornerRadius = 0, float pRadialFill = 1, float pFillStart = 0, bool pClockwise = true);
  /// Draws laid-out text (TextLayout) moved by pOffset.
  void DrawText(const TextLayout::Result& pLayout, const TextStyle& pStyle, Vec2 pOffset = {});
  /// Lays out and draws text in a box in one go.
  void DrawTextBox(std::string_view pText, const Rect& pBox, const TextLayout::Options& pOptions, const TextStyle& pStyle);

  /// Four vertices a quad, batch after batch; each batch's quads in the order they were painted.
  const std::vector<Vertex>& Vertices() const {
    Gather();
    return mVertices;
  }
  /// In drawing order; indices count six a quad from the first of Vertices().
  const std::vector<Batch>& Batches() const {
    Gather();
    return mBatches;
  }
  /// Quads drawn so far this frame (after clipping away wholly hidden ones).
  int QuadCount() const { return static_cast<int>(mBatchOf.size()); }

  static uint32_t Pack(Color c);

 private:
  /// pColor at the quad's lower corners, pUpperColor at its upper ones (the same unless given).
  void Quad(const Rect& pRect, Texture* pTexture, uint32_t pColor, Rect pUv, float pRadius, float pBorder, float pMode,
            float pParam, float pFillStart, float pFillDirection, std::optional<uint32_t> pUpperColor = std::nullopt);
  /// The batch pQuad can join (the last of its kind, when no later batch covers any of its
  /// pixels), or -1.
  int JoinableBatch(const Batch& pKind, const Rect& pQuad) const;
  /// Adds pQuad to the area pBatch covers.
  void Cover(int pBatch, const Rect& pQuad);
  /// Lays the painted quads out batch by batch (Vertices, Batches) when they changed.
  void Gather() const;

  // The area a batch's quads cover, as a few rectangles (neighbouring quads share one).
  struct Region {
    Rect mRect;
    int mBatch;
  };
  int mWidth = 0, mHeight = 0;
  std::vector<Vertex> mPainted;   // four a quad, in painted order
  std::vector<int> mBatchOf;      // each painted quad's batch
  std::vector<Region> mRegions;   // in the order they were started
  std::vector<int> mFirstRegion;  // per batch: the regions before it was started belong to earlier batches
  std::vector<int> mLastRegion;   // per batch: its latest region
  mutable std::vector<Vertex> mVertices;
  mutable std::vector<Batch> mBatches;
  mutable std::vector<int> mNextQuad;  // Gather's
  mutable bool mGathered = true;
  std::vector<Rect> mClips;
  TextLayout::Result mScratch;
};

}  // namespace vx
