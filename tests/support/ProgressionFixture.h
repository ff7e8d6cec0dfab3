#pragma once
// A fresh engine and a fresh settings store in a temporary folder, for one progression test.
#include <gtest/gtest.h>

#include <string>

#include "core/GameModeHandler.h"
#include "platform/store/SettingsStore.h"
#include "support/EngineFixture.h"
#include "support/StoreFixture.h"

namespace vx::test {

class ProgressionFixture : public StoreFixture<EngineFixture> {
 protected:
  static SettingsStore& Store() { return SettingsStore::Instance(); }
  /// Every stored key, for "nothing else was written" checks.
  static std::vector<std::string> StoredKeys() {
    std::vector<std::string> aKeys;
    for (const SettingsStore::Row& r : Store().List()) aKeys.push_back(r.mKey);
    return aKeys;
  }
};

}  // namespace vx::test
