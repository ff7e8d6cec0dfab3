#pragma once
// A fresh engine and a fresh settings store in a temporary folder, for one progression test.
#include <gtest/gtest.h>

#include <string>

#include "core/GameModeHandler.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestFolder.h"
#include "support/EngineFixture.h"

namespace vx::test {

class ProgressionFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SettingsStore::UseFolder(mFolder.Path());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SettingsStore::CloseInstance();
  }
  static SettingsStore& Store() { return SettingsStore::Instance(); }
  /// Every stored key, for "nothing else was written" checks.
  static std::vector<std::string> StoredKeys() {
    std::vector<std::string> aKeys;
    for (const SettingsStore::Row& r : Store().List()) aKeys.push_back(r.mKey);
    return aKeys;
  }

 private:
  StoreTestFolder mFolder;
};

}  // namespace vx::test
