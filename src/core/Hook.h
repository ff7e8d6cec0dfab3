#pragma once
// Hook<I>: how a lower room reaches a higher one without including it. The lower room declares the
// small interface I and calls Hook<I>::Get() where its rule needs the higher room (null when no
// implementation is offered: the call is skipped, as for a missing instance). The higher room
// offers an implementation: a component of its scene when it wakes (kept while it lives, the first
// live one wins, like mInstance), or an object that lives as long as the program, offered when the
// program starts with a HookOffer beside it.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

template <class I>
class Hook {
 public:
  /// A component that implements I; a later one is taken only once this one is gone.
  static void Offer(Component& pImplementation) {
    if (Get()) return;
    sComponent = &pImplementation;
    sStatic = nullptr;
  }
  /// An implementation that lives as long as the program.
  static void OfferForProgram(I& pImplementation) {
    if (Get()) return;
    sStatic = &pImplementation;
    sComponent = nullptr;
  }
  static I* Get() { return sStatic ? sStatic : dynamic_cast<I*>(sComponent.Get()); }

 private:
  static inline Ref<Component> sComponent;
  static inline I* sStatic = nullptr;
};

/// Offers a program-lifetime implementation when the program starts: at namespace scope in the
/// implementation's source file, `const HookOffer<I> kOffer{implementation};`.
template <class I>
struct HookOffer {
  explicit HookOffer(I& pImplementation) { Hook<I>::OfferForProgram(pImplementation); }
};

}  // namespace vx
