#pragma once
// EventOf<Signature>: the engine event for a named handler signature, so that every game event is
// declared by the signature its handlers have:
//   using PlayerOut = void(int pPlayerId, int pTeamId);
//   static inline EventOf<PlayerOut> OnOut;
#include "platform/runtime/Event.h"

namespace vx {

namespace detail {
template <class Signature>
struct EventOfSignature;
template <class... Args>
struct EventOfSignature<void(Args...)> {
  using Type = Event<Args...>;
};
}  // namespace detail

template <class Signature>
using EventOf = typename detail::EventOfSignature<Signature>::Type;

}  // namespace vx
