#pragma once
// TextLabel3D: text in the world (name tags, points over players). It faces the camera, or keeps
// its object's rotation when mFaceCamera is off. Its size is the world height of one line.
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/render/TextLayout.h"
#include "platform/runtime/Component.h"

namespace vx {

class TextLabel3D : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<TextLabel3D*>& All();

  const std::string& GetText() const { return mText; }
  void SetText(std::string pText) {
    if (pText != mText) {
      mText = std::move(pText);
      mLayoutDirty = true;
    }
  }
  Color GetColor() const { return mColor; }
  void SetColor(Color pColor) { mColor = pColor; }

  /// The text laid out in label units: one unit is the line height, centred on the origin by
  /// the alignment. Laid out again only after the text or style changes.
  const TextLayout::Result& Layout();

  static void DescribeFields(FieldTable<TextLabel3D>& t) {
    t.Field("mText", &TextLabel3D::mText)
        .Field("mColor", &TextLabel3D::mColor)
        .Field("mSize", &TextLabel3D::mSize)
        .Field("mFaceCamera", &TextLabel3D::mFaceCamera)
        .Field("mAlign", &TextLabel3D::mAlign)
        .Field("mBold", &TextLabel3D::mBold)
        .Field("mOutline", &TextLabel3D::mOutline)
        .Field("mOutlineColor", &TextLabel3D::mOutlineColor)
        .Field("mAlwaysOnTop", &TextLabel3D::mAlwaysOnTop);
  }

  std::string mText;
  Color mColor = Color::White();
  float mSize = 0.4f;             ///< world units per line
  bool mFaceCamera = true;
  TextLayout::Align mAlign = TextLayout::Align::Center;
  bool mBold = true;
  float mOutline = 0.12f;         ///< outline width, fraction of the size
  Color mOutlineColor{0.05f, 0.05f, 0.1f, 0.85f};
  bool mAlwaysOnTop = false;      ///< drawn over the scene instead of hidden behind it

 private:
  TextLayout::Result mLayout;
  std::string mLaidOutText;
  bool mLaidOutBold = false;
  TextLayout::Align mLaidOutAlign = TextLayout::Align::Center;
  bool mLayoutDirty = true;
};

}  // namespace vx
