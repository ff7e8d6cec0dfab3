#pragma once
// A component that writes each lifecycle call it gets into one shared log ("name.Awake", ...) and
// counts its updates: for tests of the order of those calls.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace vx::test {

inline std::vector<std::string> gLifecycleLog;

class LifecycleProbe : public Component {
 public:
  explicit LifecycleProbe(std::string pName) : mName(std::move(pName)) {}
  void Awake() override { gLifecycleLog.push_back(mName + ".Awake"); }
  void OnEnable() override { gLifecycleLog.push_back(mName + ".OnEnable"); }
  void OnDisable() override { gLifecycleLog.push_back(mName + ".OnDisable"); }
  void Start() override { gLifecycleLog.push_back(mName + ".Start"); }
  void Update() override { ++mUpdates; }
  void OnDestroy() override { gLifecycleLog.push_back(mName + ".OnDestroy"); }
  std::string mName;
  int mUpdates = 0;
};

}  // namespace vx::test
