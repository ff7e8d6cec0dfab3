#pragma once
// A headless engine with input and the interface running, a 1280x720 screen and helpers that
// build a canvas with widgets.
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/input/SyntheticInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace vx::test {

class UiFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetSize(1280, 720);
    InputSystem::Instance().Reset();
    UiSystem::Instance().Reset();
    Engine::Instance().AddSystem(InputSystem::Instance());
    Engine::Instance().AddSystem(UiSystem::Instance());
  }
  SceneObject& MakeCanvas(Vec2 pReference = {1280, 720}) {
    SceneObject& o = GetScene().CreateObject("Canvas");
    Canvas& c = o.AddComponent<Canvas>();
    c.mReferenceResolution = pReference;
    return o;
  }
  SceneObject& MakeWidget(const char* pName, SceneObject& pParent, Vec2 pAnchor, Vec2 pPosition, Vec2 pSize,
                          Vec2 pPivot = {0.5f, 0.5f}) {
    SceneObject& o = GetScene().CreateObject(pName, &pParent);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.mAnchorMin = r.mAnchorMax = pAnchor;
    r.mPivot = pPivot;
    r.mAnchoredPosition = pPosition;
    r.mSizeDelta = pSize;
    return o;
  }
  /// A button with a picture, counting its clicks in *pClicks.
  Button& MakeButton(const char* pName, SceneObject& pParent, Vec2 pAnchor, Vec2 pSize, int* pClicks) {
    SceneObject& o = MakeWidget(pName, pParent, pAnchor, {0, 0}, pSize);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    if (pClicks) b.mOnClick.AddListener([pClicks] { ++*pClicks; });
    return b;
  }
  /// A tap at a screen point: down in one frame, up in the next.
  void Tap(Vec2 p) {
    SyntheticInput::TouchDown(0, p);
    Frames(1);
    SyntheticInput::TouchUp(0, p);
    Frames(1);
  }
};

}  // namespace vx::test
