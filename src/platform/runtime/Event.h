#pragma once
// Event<Args...>: handlers run in the order they subscribed. A handler is an object and a member
// (or a free callable under a token); unsubscribing removes it. Subscribing or unsubscribing while
// the event is being raised is safe: handlers added during a raise wait for the next raise, handlers
// removed during a raise are not called by it any more.
#include <cstring>
#include <functional>
#include <vector>

namespace vx {

template <class... Args>
class Event {
 public:
  template <class T>
  void Subscribe(T* pObject, void (T::*pMember)(Args...)) {
    if (Find(pObject, Key(pMember)) >= 0) return;  // one subscription per object and member
    mHandlers.push_back({pObject, Key(pMember), [pObject, pMember](Args... a) { (pObject->*pMember)(a...); }, true});
  }
  template <class T>
  void Unsubscribe(T* pObject, void (T::*pMember)(Args...)) {
    Remove(Find(pObject, Key(pMember)));
    Settle();
  }
  /// A free handler, removed again with Unsubscribe(pToken).
  void Subscribe(const void* pToken, std::function<void(Args...)> pHandler) {
    mHandlers.push_back({pToken, {}, std::move(pHandler), true});
  }
  void Unsubscribe(const void* pToken) {
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
      if (mHandlers[i].mObject == pToken && mHandlers[i].mMember == MemberKey{}) Remove(static_cast<long>(i));
    Settle();
  }
  /// Removes every handler of one object (any member or token).
  void UnsubscribeAll(const void* pObject) {
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
      if (mHandlers[i].mObject == pObject) Remove(static_cast<long>(i));
    Settle();
  }
  void Clear() {
    for (std::size_t i = 0; i < mHandlers.size(); ++i) Remove(static_cast<long>(i));
    Settle();
  }

  void Raise(Args... pArgs) {
    ++mRaiseDepth;
    const std::size_t aCount = mHandlers.size();  // later subscribers wait for the next raise
    for (std::size_t i = 0; i < aCount; ++i) {
      if (!mHandlers[i].mLive) continue;
      auto aCall = mHandlers[i].mCall;  // a copy: the vector may grow during the call
      aCall(pArgs...);
    }
    --mRaiseDepth;
    Settle();
  }
  void operator()(Args... pArgs) { Raise(pArgs...); }

  std::size_t HandlerCount() const {
    std::size_t n = 0;
    for (const auto& h : mHandlers) n += h.mLive ? 1 : 0;
    return n;
  }

 private:
  struct MemberKey {
    unsigned char mBytes[2 * sizeof(void*)] = {};
    bool operator==(const MemberKey& o) const { return std::memcmp(mBytes, o.mBytes, sizeof(mBytes)) == 0; }
  };
  struct Handler {
    const void* mObject;
    MemberKey mMember;
    std::function<void(Args...)> mCall;
    bool mLive;
  };
  template <class M>
  static MemberKey Key(M pMember) {
    static_assert(sizeof(M) <= sizeof(MemberKey::mBytes));
    MemberKey aKey;
    std::memcpy(aKey.mBytes, &pMember, sizeof(M));
    return aKey;
  }
  long Find(const void* pObject, const MemberKey& pKey) const {
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
      if (mHandlers[i].mLive && mHandlers[i].mObject == pObject && mHandlers[i].mMember == pKey)
        return static_cast<long>(i);
    return -1;
  }
  void Remove(long pIndex) {
    if (pIndex < 0) return;
    mHandlers[static_cast<std::size_t>(pIndex)].mLive = false;
  }
  /// Drops removed handlers once no raise is walking the list.
  void Settle() {
    if (mRaiseDepth == 0) std::erase_if(mHandlers, [](const Handler& h) { return !h.mLive; });
  }

  std::vector<Handler> mHandlers;
  int mRaiseDepth = 0;
};

}  // namespace vx
