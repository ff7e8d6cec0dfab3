#pragma once
// A fresh settings store for one test, in a temporary folder of its own, over any fixture: the
// store points at the folder after the base's set-up and is closed after the base's tear-down, so
// that whatever the base tears down may still write to it, and before the folder is removed.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/store/SettingsStore.h"
#include "support/StoreTestFolder.h"

namespace vx::test {

template <class Base = ::testing::Test>
class StoreFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    SettingsStore::UseFolder(mFolder.Path());
  }
  void TearDown() override {
    Base::TearDown();
    SettingsStore::CloseInstance();
  }
  /// The test's folder, where the store keeps settings.db; removed after the test.
  const std::filesystem::path& Folder() const { return mFolder.Path(); }

  StoreTestFolder mFolder;
};

}  // namespace vx::test
