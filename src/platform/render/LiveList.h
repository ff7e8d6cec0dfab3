#pragma once
// LiveList<T>: the running instances of one component type, kept by the components themselves
// (added in OnEnable, removed in OnDisable) so that systems walk them without searching scenes.
#include <algorithm>
#include <vector>

namespace vx {

template <class T>
class LiveList {
 public:
  static void Add(T* p) {
    if (std::find(Items().begin(), Items().end(), p) == Items().end()) Items().push_back(p);
  }
  static void Remove(T* p) { std::erase(Items(), p); }
  /// The running instances in the order they became active. Do not keep the reference across a
  /// change of any component's running state.
  static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> aItems;
    return aItems;
  }
};

}  // namespace vx
