#pragma once
// ShieldShell: the shield's shell around its wearer, a trigger volume that encloses the wearer's
// damage sensor with room to spare. A ball that could hurt the wearer (lethal, crossed towards the
// wearer's team, thrown by someone else) is made harmless where it meets the shell and bounces off,
// so it never reaches the sensor. Everything else passes: the wearer's own throws, team-mates'
// balls, free balls the wearer draws in.
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class Collider;

class ShieldShell : public Component {
 public:
  /// Share of its speed a stopped ball keeps as it bounces off the shell.
  float mBounce = 0.35f;
  /// Balls this shell has stopped.
  int mBlocked = 0;

  void OnTriggerEnter(Collider& pOther) override;
  /// Also on every step inside: a ball can be marked lethal for the wearer's team while inside.
  void OnTriggerStay(Collider& pOther) override;

  static void DescribeFields(FieldTable<ShieldShell>& pTable) { pTable.Field("mBounce", &ShieldShell::mBounce); }

 private:
  void Block(Collider& pOther);
};

}  // namespace vx
