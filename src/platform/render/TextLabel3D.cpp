/*
 * Registers enabled labels in a shared list and caches each label's layout until its text, weight
 * or alignment differs.
 */
#include "platform/render/TextLabel3D.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/render/LiveList.h"

namespace vx {

VX_REGISTER_COMPONENT(TextLabel3D);

void TextLabel3D::OnEnable() { LiveList<TextLabel3D>::Add(this); }
void TextLabel3D::OnDisable() { LiveList<TextLabel3D>::Remove(this); }
const std::vector<TextLabel3D*>& TextLabel3D::All() { return LiveList<TextLabel3D>::All(); }

const TextLayout::Result& TextLabel3D::Layout() {
  // mText may also be written directly (scene files): compare with what was laid out.
  if (mLayoutDirty || mLaidOutText != mText || mLaidOutBold != mBold || mLaidOutAlign != mAlign) {
    TextLayout::Options o;
    o.mSize = 1.0f;
    o.mAlign = mAlign;
    o.mWrap = false;
    o.mBold = mBold;
    TextLayout::Layout(mText, Rect{0, 0, 0, 0}, o, mLayout);
    mLaidOutText = mText;
    mLaidOutBold = mBold;
    mLaidOutAlign = mAlign;
    mLayoutDirty = false;
  }
  return mLayout;
}

}  // namespace vx
