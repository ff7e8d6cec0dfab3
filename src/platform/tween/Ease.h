#pragma once
// Ease: the shapes a tween can follow from its start value (0) to its target (1).
namespace vx {

enum class Ease {
  Linear,      ///< constant speed; the default
  OutBounce,   ///< arrives and bounces three times with falling height, settling on the target
  OutElastic,  ///< overshoots and springs back and forth around the target, settling on it
};

/// The eased fraction for pT in [0, 1] (clamped outside). 0 gives 0 and 1 gives exactly 1 for
/// every ease; the elastic ease goes above 1 in between.
float Evaluate(Ease pEase, float pT);

}  // namespace vx
