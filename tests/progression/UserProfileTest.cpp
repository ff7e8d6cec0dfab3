// The class-wide coin balance: its start from the store, its changes, and when they are stored.
#include "progression/UserProfile.h"

#include <gtest/gtest.h>

#include "support/ProgressionFixture.h"

namespace vx {
namespace {

class UserProfileTest : public test::ProgressionFixture {
 protected:
  /// Records every announced balance with what "TotalCoins" held at that moment.
  void Listen() {
    // The subscription is keyed by the fixture, which is also how one test removes it. The
    // fallback of -1 marks "nothing stored yet" and can't be confused with a stored 0.
    UserProfile::OnCoinsUpdated.Subscribe(this, [this](int pBalance) {
      mHeard.push_back({pBalance, Store().GetInt("TotalCoins", -1)});
    });
  }
  // Adds a new object at each call. A test that wants the starting announcement must call Listen
  // before this.
  UserProfile& Make() { return GetScene().CreateObject("Profile").AddComponent<UserProfile>(); }
  struct Heard {
    int mBalance;
    int32_t mStoredThen;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> mHeard;
};

TEST_F(UserProfileTest, FirstStartWithoutListenersStartsFromFiftyAndStoresNoCoins) {
  Build();
  // The test makes no profile of its own, so Instance has to supply one. The balance is read after
  // that.
  UserProfile* aProfile = UserProfile::Instance();
  ASSERT_NE(aProfile, nullptr);
  EXPECT_EQ(UserProfile::CoinBalance(), 50);
  EXPECT_FALSE(Store().HasKey("TotalCoins")) << "so the next run starts from 50 again";
  // The character choice is written even though the coins are not. The fallback of -1 shows that
  // the 0 was really stored.
  EXPECT_EQ(Store().GetInt("SelectedCharecter", -1), 0);
}

TEST_F(UserProfileTest, FirstStartWithAListenerAnnouncesAndStoresFifty) {
  Listen();
  Make();
  Build();
  // One announcement of 50, heard while the key was still absent, followed by the write that the
  // next line checks.
  EXPECT_EQ(mHeard, (std::vector<Heard>{{50, -1}}));
  EXPECT_EQ(Store().GetInt("TotalCoins", -1), 50);
}

TEST_F(UserProfileTest, LaterStartTakesTheStoredBalanceSilently) {
  Store().SetInt("TotalCoins", 120);
  Store().SetInt("SelectedCharecter", 3);
  Listen();
  Make();
  Build();
  EXPECT_EQ(UserProfile::CoinBalance(), 120);
  EXPECT_TRUE(mHeard.empty());
  EXPECT_EQ(Store().GetInt("SelectedCharecter"), 3);
}

TEST_F(UserProfileTest, EveryChangeIsAnnouncedThenStored) {
  Store().SetInt("TotalCoins", 100);
  UserProfile& aProfile = Make();
  Build();
  // Subscribes after the start, so the list holds just the three changes below.
  Listen();
  aProfile.AddCoins(30);
  aProfile.DeductCoins(200);
  EXPECT_EQ(aProfile.GetCoinCount(), -70) << "no lower bound";
  EXPECT_EQ(Store().GetInt("TotalCoins"), -70);
  aProfile.ResetCoins();
  // The balance goes 100 + 30 = 130, then 130 - 200 = -70, then 0. The second number of each pair
  // is the first of the pair before it, as the store still holds the previous balance while
  // handlers run.
  EXPECT_EQ(mHeard, (std::vector<Heard>{{130, 100}, {-70, 130}, {0, -70}})) << "handlers run before the write";
  EXPECT_EQ(Store().GetInt("TotalCoins", -1), 0);
}

TEST_F(UserProfileTest, WithoutListenersChangesStayInMemory) {
  Store().SetInt("TotalCoins", 100);
  UserProfile& aProfile = Make();
  Build();
  aProfile.AddCoins(25);
  EXPECT_EQ(UserProfile::CoinBalance(), 125);
  EXPECT_EQ(Store().GetInt("TotalCoins"), 100);
  // A listener that came and went must count as none: the balance in memory drops to 120, while
  // the store keeps 100.
  Listen();
  UserProfile::OnCoinsUpdated.Unsubscribe(this);
  aProfile.DeductCoins(5);
  EXPECT_EQ(Store().GetInt("TotalCoins"), 100);
}

// Its own creation step replaces the single-instance one: nothing renamed, kept or destroyed.
TEST_F(UserProfileTest, BalanceIsClassWideWhicheverInstanceIsUsed) {
  // Starts at 10, and 5 added through each instance gives 20 from both. With a balance per
  // instance they would report 15 each.
  Store().SetInt("TotalCoins", 10);
  UserProfile& aFirst = Make();
  UserProfile& aSecond = GetScene().CreateObject("Other").AddComponent<UserProfile>();
  Frames(1);
  aFirst.AddCoins(5);
  aSecond.AddCoins(5);
  EXPECT_EQ(aSecond.GetCoinCount(), 20);
  EXPECT_EQ(aFirst.GetCoinCount(), 20);
  EXPECT_EQ(GetScene().FindComponents<UserProfile>().size(), 2u);
  EXPECT_EQ(aFirst.GetObject().Name(), "Profile");
  EXPECT_FALSE(aFirst.GetObject().SurvivesLoads());
  // The second profile doesn't displace the first as the shared instance.
  EXPECT_EQ(UserProfile::Instance(), &aFirst);
}

// The menu scene is loaded again after every match; its profile must not start the balance over.
TEST_F(UserProfileTest, ProfileOfALaterSceneKeepsTheProgramsBalance) {
  Make();
  Build();
  ASSERT_EQ(UserProfile::CoinBalance(), 50);
  // Changes the store behind the running profile, so a new one that read it again would show 400.
  Store().SetInt("TotalCoins", 400);
  GetScene().CreateObject("Later").AddComponent<UserProfile>();
  EXPECT_EQ(UserProfile::CoinBalance(), 50) << "neither the starting coins again nor the store's value";
}

}  // namespace
}  // namespace vx
