#pragma once
// ClickEvent: the listeners of a button's click, called in the order they were added. Adding or
// removing listeners while the click is being delivered is safe (a listener may rebind its
// button); listeners added during a click first run on the next one.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

class ClickEvent {
 public:
  using Handler = std::function<void()>;
  /// Returns a number that RemoveListener takes.
  int AddListener(Handler pHandler) {
    mHandlers.push_back({mNext, std::move(pHandler)});
    return mNext++;
  }
  void RemoveListener(int pId) { std::erase_if(mHandlers, [pId](const auto& h) { return h.first == pId; }); }
  /// Removes every listener, those bound in the scene included.
  void RemoveAllListeners() { mHandlers.clear(); }
  std::size_t ListenerCount() const { return mHandlers.size(); }
  void Invoke() {
    const auto aSnapshot = mHandlers;  // listeners may change the list while they run
    for (const auto& aEntry : aSnapshot) {
      const int aId = aEntry.first;
      const bool aStillThere = std::any_of(mHandlers.begin(), mHandlers.end(), [&](const auto& h) { return h.first == aId; });
      if (aStillThere && aEntry.second) aEntry.second();
    }
  }

 private:
  std::vector<std::pair<int, Handler>> mHandlers;
  int mNext = 1;
};

}  // namespace vx
