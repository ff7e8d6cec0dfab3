// The coin label: shows the profile's balance shortly after it appears, then follows every change
// while it is active.
#include "progression/CoinTextUpdater.h"

#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "progression/UserProfile.h"
#include "support/ProgressionFixture.h"

namespace vx {
namespace {

// Writes a stored balance, puts a UserProfile and a CoinTextUpdater in one scene, and reads the
// label and the store back after stepping time. The profile has to exist before the label's delay
// ends, as that is when its balance is first shown. Later changes arrive at once, without another
// frame.
class CoinTextUpdaterTest : public test::ProgressionFixture {};

TEST_F(CoinTextUpdaterTest, ShowsTheBalanceAfterADelayThenFollowsItWhileActive) {
  Store().SetInt("TotalCoins", 120);
  UserProfile& aProfile = GetScene().CreateObject("Profile").AddComponent<UserProfile>();
  SceneObject& o = GetScene().CreateObject("Coins");
  Text& aLabel = o.AddComponent<Text>();
  aLabel.SetText("-");
  o.AddComponent<CoinTextUpdater>().txtCoins = &aLabel;
  Frames(3);
  EXPECT_EQ(aLabel.GetText(), "-") << "first shown after a tenth of a second";
  Seconds(0.1f);
  EXPECT_EQ(aLabel.GetText(), "120");

  aProfile.AddCoins(30);
  EXPECT_EQ(aLabel.GetText(), "150");
  EXPECT_EQ(Store().GetInt("TotalCoins"), 150) << "a listening label lets the change be stored";

  o.SetActive(false);
  // The balance falls to 50 unseen; the label catches up only after it is reactivated and its
  // delay has passed.
  aProfile.DeductCoins(100);
  EXPECT_EQ(aLabel.GetText(), "150") << "an inactive label no longer listens";
  o.SetActive(true);
  Seconds(0.2f);
  EXPECT_EQ(aLabel.GetText(), "50");
}

// txtCoins stays unset here. The result of 55 means the balance was 50 before the 5 coins.
TEST_F(CoinTextUpdaterTest, WithoutALabelChangesAreStillHeard) {
  GetScene().CreateObject("Profile").AddComponent<UserProfile>();
  GetScene().CreateObject("Coins").AddComponent<CoinTextUpdater>();
  Seconds(0.2f);
  UserProfile::Instance()->AddCoins(5);
  EXPECT_EQ(Store().GetInt("TotalCoins"), 55);
}

}  // namespace
}  // namespace vx
