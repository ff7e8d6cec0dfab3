// The line that tells the player progress cannot be saved: shown exactly while the store has a
// save problem.
#include "app/SaveNotice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/store/SettingsStore.h"
#include "support/StoreFixture.h"

namespace vx::app {
namespace {

class SaveNoticeTest : public test::StoreFixture<> {
 protected:
  static bool Shown() {
    Gui::RunPass();
    const auto& aLabels = Gui::Labels();
    return std::any_of(aLabels.begin(), aLabels.end(), [](const Gui::LabelEntry& e) { return e.mText == SaveNotice::kText; });
  }
};

TEST_F(SaveNoticeTest, ShownOnlyWhileProgressCannotBeSaved) {
  SaveNotice aNotice;
  SettingsStore::Instance().SetInt("PlayerCoins", 5);
  EXPECT_FALSE(Shown()) << "a store that saves says nothing";

  test::StoreTestFolder::WriteFile(Folder() / "blocker", "a file where the folder should be");
  testing::internal::CaptureStderr();
  SettingsStore::UseFolder(Folder() / "blocker" / "data");
  EXPECT_TRUE(Shown());
  const std::string aErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(aErr.find("progress cannot be saved"), std::string::npos) << aErr;
}

}  // namespace
}  // namespace vx::app
