/*
 * Routes touches to widgets and paints the canvases. BeginFrame finds the picture under each new
 * touch, offers the touch to targets from that picture upwards, and records the taker in mHeld;
 * later moves and the end go to that holder, wherever the finger is. Hit testing walks the
 * canvases and their objects in the reverse of paint order, so the picture drawn on top wins.
 * AfterRoutines collects the overlay labels that Paint then draws over the canvases, so it has to
 * run before Paint for the labels to be current.
 */
#include "platform/ui/UiSystem.h"

#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Mask.h"
#include "platform/ui/WidgetGroup.h"

namespace vx {

namespace {

struct HitWalk {
  Vec2 mPoint;
  Graphic* mFound = nullptr;
};

// Last drawn first: children after their parent, later siblings after earlier ones.
bool HitObject(const SceneObject& o, const RectTransform::Frame& f, HitWalk& w) {
  if (!o.ActiveInHierarchy()) return false;
  // A group that lets touches through hides its whole subtree from the hit test, so widgets behind
  // it can be found.
  for (const WidgetGroup* g : o.GetComponents<WidgetGroup>())
    if (g->Enabled() && !g->mBlocksTouches) return false;
  const Rect aScreen = f.ScreenRect();
  const Mask* aMask = o.GetComponent<Mask>();
  const bool aMasked = aMask && aMask->IsActiveAndEnabled();
  // Outside an active mask the children are clipped away on screen, so they must not be hit
  // either.
  if (!aMasked || aScreen.Contains(w.mPoint)) {
    for (std::size_t i = o.ChildCount(); i-- > 0;) {
      const SceneObject& c = *o.GetChild(i);
      if (HitObject(c, RectTransform::ChildFrame(f, c), w)) return true;
    }
  }
  const auto aGraphics = o.GetComponents<Graphic>();
  // Components paint in list order, so the last graphic on the object lies on top and is tested
  // first.
  for (std::size_t i = aGraphics.size(); i-- > 0;) {
    Graphic* g = aGraphics[i];
    if (g->IsActiveAndEnabled() && g->mRaycastTarget && aScreen.Contains(w.mPoint)) {
      w.mFound = g;
      return true;
    }
  }
  return false;
}

}  // namespace

UiSystem& UiSystem::Instance() {
  static UiSystem aSystem;
  return aSystem;
}

Graphic* UiSystem::PictureAt(Vec2 pScreen) const {
  const std::vector<Canvas*> aCanvases = Canvas::Sorted();
  HitWalk w{pScreen};
  for (std::size_t i = aCanvases.size(); i-- > 0;) {
    const Canvas& c = *aCanvases[i];
    // The point must also lie inside the masks above the canvas's widgets (none above a canvas).
    if (HitObject(c.GetObject(), c.RootFrame(), w)) return w.mFound;
  }
  return nullptr;
}

// Reads the mark that BeginFrame sets, so a new touch is known only after BeginFrame has handled
// it. An unknown finger gives false.
bool UiSystem::IsTouchOverUi(int pFingerId) const {
  if (const Touch* t = Input::FindTouch(pFingerId)) return t->mOverUi;
  return false;
}

// pOwner is written only when a target is returned. The search includes the canvas's own object
// and stops there.
PointerTarget* UiSystem::TargetFor(Graphic& pPicture, Component*& pOwner) const {
  for (const SceneObject* o = &pPicture.GetObject(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      auto* t = dynamic_cast<PointerTarget*>(c.get());
      if (t && c->IsActiveAndEnabled() && t->AcceptsPointer()) {
        pOwner = c.get();
        return t;
      }
    }
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void UiSystem::HandOver(Held& h, const Touch& t) {
  // A drag on a widget inside a scroll area becomes a scroll once it goes far enough.
  Component* aOwner = h.mTarget.Get();
  auto* aTarget = dynamic_cast<PointerTarget*>(aOwner);
  if (!aTarget || aTarget->TakesDragsFromChildren()) return;
  // Measured from where the touch began, not from the last move, so a slow drag made of tiny steps
  // still adds up to a scroll.
  if ((t.mPosition - t.mStartPosition).Length() < kDragThreshold) return;
  for (const SceneObject* o = aOwner->GetObject().Parent(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      auto* aScroll = dynamic_cast<PointerTarget*>(c.get());
      if (aScroll && aScroll->TakesDragsFromChildren() && c->IsActiveAndEnabled()) {
        // The old holder is cancelled before the scroll area starts, so a button dragged away ends
        // its press without getting OnPointerUp.
        aTarget->OnPointerCancel();
        // The delta covers the whole drag so far: a touch from (100, 200) to (100, 230) passes (0,
        // 30), so the content catches up with the finger.
        PointerEvent e{t.mFingerId, t.mPosition, t.mPosition - t.mStartPosition, t.mStartPosition};
        aScroll->OnPointerDown(e);
        aScroll->OnPointerDrag(e);
        h.mTarget = c.get();
        // BeginFrame sends another drag right after this one; with mLast at the current position
        // its delta is zero and the distance isn't counted twice.
        h.mLast = t.mPosition;
        return;
      }
    }
    if (o->GetComponent<Canvas>()) return;
  }
}

void UiSystem::BeginFrame() {
  const auto& aTouches = Input::Touches();
  for (std::size_t i = 0; i < aTouches.size(); ++i) {
    const Touch& t = aTouches[i];
    if (t.mPhase != TouchPhase::Began) continue;
    Graphic* aPicture = PictureAt(t.mPosition);
    if (!aPicture) continue;
    // Marked even when no target takes the touch: a plain picture also keeps it from the game.
    Input::MarkOverUi(static_cast<int>(i));
    Component* aOwner = nullptr;
    for (PointerTarget* aTarget = TargetFor(*aPicture, aOwner); aTarget;) {
      PointerEvent e{t.mFingerId, t.mPosition, {}, t.mStartPosition};
      if (aTarget->OnPointerDown(e)) {
        mHeld.push_back({t.mFingerId, aOwner, t.mPosition});
        break;
      }
      // Declined: offer it to the next target up.
      SceneObject* aUp = aOwner->GetObject().Parent();
      aTarget = nullptr;
      for (; aUp && !aTarget; aUp = aUp->Parent()) {
        for (const auto& c : aUp->Components()) {
          auto* p = dynamic_cast<PointerTarget*>(c.get());
          if (p && c->IsActiveAndEnabled() && p->AcceptsPointer()) {
            aTarget = p;
            aOwner = c.get();
            break;
          }
        }
        if (aUp->GetComponent<Canvas>()) break;
      }
    }
  }
  // Moves and ends go to the widget that holds the touch.
  for (std::size_t k = 0; k < mHeld.size();) {
    Held& h = mHeld[k];
    const Touch* t = Input::FindTouch(h.mFingerId);
    Component* aOwner = h.mTarget.Get();
    auto* aTarget = dynamic_cast<PointerTarget*>(aOwner);
    // The finger may be gone, or the owner destroyed or switched off since the last frame. A
    // surviving target is told with a cancel; k stays put after the erase because the next entry
    // moves into its place.
    if (!t || !aTarget || !aOwner->IsActiveAndEnabled()) {
      if (aTarget) aTarget->OnPointerCancel();
      mHeld.erase(mHeld.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    for (std::size_t i = 0; i < aTouches.size(); ++i)
      if (aTouches[i].mFingerId == h.mFingerId) Input::MarkOverUi(static_cast<int>(i));
    if (t->mPhase == TouchPhase::Moved) {
      HandOver(h, *t);
      // HandOver may have changed the holder, so the target is looked up again.
      aOwner = h.mTarget.Get();
      aTarget = dynamic_cast<PointerTarget*>(aOwner);
      if (aTarget) aTarget->OnPointerDrag({t->mFingerId, t->mPosition, t->mPosition - h.mLast, t->mStartPosition});
      h.mLast = t->mPosition;
    } else if (t->mPhase == TouchPhase::Ended || t->mPhase == TouchPhase::Canceled) {
      if (t->mPhase == TouchPhase::Canceled) {
        aTarget->OnPointerCancel();
      } else {
        // Stays false when the owner has no frame, that is, when it isn't under a canvas.
        bool aInside = false;
        RectTransform::Frame f;
        if (RectTransform::ComputeFrame(aOwner->GetObject(), f)) aInside = f.ScreenRect().Contains(t->mPosition);
        // Inside also means not clipped away by a mask above it.
        for (const SceneObject* o = aOwner->GetObject().Parent(); o && aInside; o = o->Parent()) {
          const Mask* m = o->GetComponent<Mask>();
          RectTransform::Frame mf;
          if (m && m->IsActiveAndEnabled() && RectTransform::ComputeFrame(*o, mf)) aInside = mf.ScreenRect().Contains(t->mPosition);
        }
        aTarget->OnPointerUp({t->mFingerId, t->mPosition, t->mPosition - h.mLast, t->mStartPosition}, aInside);
      }
      mHeld.erase(mHeld.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    ++k;
  }
}

void UiSystem::AfterRoutines() { Gui::RunPass(); }

void UiSystem::PaintObject(SceneObject& o, const RectTransform::Frame& f, float pAlpha, Draw2D& pList) {
  if (!o.ActiveInHierarchy()) return;
  // One pass over the components (no lists made per frame): groups, the mask, then graphics.
  float a = pAlpha;
  const Mask* aMask = nullptr;
  for (const auto& c : o.Components()) {
    // Opacities multiply down the tree: a group at 0.5 inside another at 0.5 draws at 0.25.
    if (const auto* g = ComponentCast<const WidgetGroup>(c.get()); g && g->Enabled()) a *= g->mAlpha;
    if (const auto* m = ComponentCast<const Mask>(c.get()); m && m->IsActiveAndEnabled()) aMask = m;
  }
  // Leaving here skips the children too, and comes before PushClip so the clip stack stays
  // balanced.
  if (a <= 0.001f) return;
  const Rect aScreen = f.ScreenRect();
  const bool aMasked = aMask != nullptr;
  if (!aMasked || aMask->mShowMaskGraphic)
    for (const auto& c : o.Components())
      if (auto* g = ComponentCast<Graphic>(c.get()); g && g->IsActiveAndEnabled()) g->Paint(pList, aScreen, f.mScale.y, a);
  // Pushed after the object's own graphics, so the mask clips only what lies below it.
  if (aMasked) pList.PushClip(aScreen);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) {
    SceneObject& c = *o.GetChild(i);
    PaintObject(c, RectTransform::ChildFrame(f, c), a, pList);
  }
  if (aMasked) pList.PopClip();
}

void UiSystem::Paint(Draw2D& pList) {
  for (Canvas* c : Canvas::Sorted()) PaintObject(c->GetObject(), c->RootFrame(), 1.0f, pList);
  const float h = static_cast<float>(Screen::Height());
  for (const Gui::LabelEntry& l : Gui::Labels()) {
    TextLayout::Options o;
    o.mSize = l.mFontSize;
    o.mAlign = TextLayout::Align::TopLeft;
    o.mWrap = true;
    Draw2D::TextStyle s;
    s.mColor = l.mColor;
    s.mOutline = 0.12f;
    // Label rectangles count y from the top, the draw list from the bottom: on a screen 1080 high,
    // y 10 and height 30 give a lower edge at 1040.
    pList.DrawTextBox(l.mText, {l.mRect.x, h - l.mRect.y - l.mRect.h, l.mRect.w, l.mRect.h}, o, s);
  }
}

}  // namespace vx
