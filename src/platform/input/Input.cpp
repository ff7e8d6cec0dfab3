/*
 * Looks up touches and axes by linear search in shared static state; an axis entry comes into
 * being on its first write, while reading an unknown name gives 0.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace vx {

const Touch* Input::FindTouch(int pFingerId) {
  for (const Touch& t : sTouches)
    if (t.mFingerId == pFingerId) return &t;
  return nullptr;
}

// Appending can move the existing entries, so a returned reference holds only until another axis
// is added.
Input::Axis& Input::FindAxis(std::string_view pName) {
  for (Axis& a : sAxes)
    if (a.mName == pName) return a;
  sAxes.push_back({std::string(pName), {}});
  return sAxes.back();
}

float Input::GetAxis(std::string_view pAxis) {
  for (const Axis& a : sAxes) {
    if (a.mName != pAxis) continue;
    float aBest = 0;
    // On equal magnitudes the earlier source stays: keyboard -1 against stick 1 gives -1.
    for (float v : a.mValues)
      if (std::fabs(v) > std::fabs(aBest)) aBest = v;
    return std::clamp(aBest, -1.0f, 1.0f);
  }
  return 0;
}

void Input::SetAxisSource(std::string_view pAxis, AxisSource pSource, float pValue) {
  FindAxis(pAxis).mValues[static_cast<std::size_t>(pSource)] = pValue;
}

float Input::AxisSourceValue(std::string_view pAxis, AxisSource pSource) {
  for (const Axis& a : sAxes)
    if (a.mName == pAxis) return a.mValues[static_cast<std::size_t>(pSource)];
  return 0;
}

void Input::Reset() {
  sTouches.clear();
  sAxes.clear();
  sKeys.fill(false);
  sKeysDown.fill(false);
  sText.clear();
  sTextWanted = false;
  sPointer = {};
  sScroll = 0;
}

}  // namespace vx
