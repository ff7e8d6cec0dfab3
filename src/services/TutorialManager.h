#pragma once
// TutorialManager: the first-run and power-use tutorials of the practice scene. So far it holds only
// the operations that other components already call; the rest is still to come.
#include "core/MatchHooks.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class TutorialManager : public Component, public TutorialSteps {
 public:
  static inline Ref<TutorialManager> mInstance;

  /// Runs step pStep of the first-run tutorial.
  void InitialTutSteps(int pStep) override;
  /// Runs step pStep of the power-use tutorial.
  void PowerUseTutSteps(int pStep) override;

  void Awake() override;
};

}  // namespace vx
