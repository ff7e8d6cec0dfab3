#pragma once
// UI_Scalling: shrinks a piece of the interface on tall, narrow screens. Each time its object
// becomes active it reads the main camera's aspect (width over height) and scales the object
// uniformly: 0.85 at 0.5 or less, 0.9 below 0.55, 1 from 0.55 up.
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class UI_Scalling : public Component {
 public:
  void OnEnable() override;

  static void DescribeFields(FieldTable<UI_Scalling>& pTable);

  /// Whether each new aspect is noted on stderr (the command line's --verbose); off by default, as
  /// the line is only for whoever looks into how the interface was scaled.
  static inline bool sNoteAspects = false;

 private:
  static float ScaleFor(float pAspect);
  /// With sNoteAspects, one line on stderr, "<aspect> : <object name>", once per object name and aspect.
  void NoteAspect(float pAspect) const;
};

}  // namespace vx
