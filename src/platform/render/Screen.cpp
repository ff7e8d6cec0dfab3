/*
 * Stores the drawing surface size, raising zero or negative sides to 1.
 */
#include "platform/render/Screen.h"

namespace vx {

void Screen::SetSize(int pWidth, int pHeight) {
  sWidth = pWidth > 0 ? pWidth : 1;
  sHeight = pHeight > 0 ? pHeight : 1;
}

}  // namespace vx
