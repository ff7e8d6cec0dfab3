#include "bots/BotDifficultySettings.h"

#include "platform/io/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace vx {

VX_REGISTER_COMPONENT(BotDifficultySettings);

void BotDifficultySettings::BotLevel::DescribeFields(FieldTable<BotLevel>& pTable) {
  pTable.Field("mLevelName", &BotLevel::mLevelName)
      .Field("mBallCount", &BotLevel::mBallCount)
      .Field("mBlueBotCount", &BotLevel::mBlueBotCount)
      .Field("mRedBotcount", &BotLevel::mRedBotcount)
      .Field("mSpeed", &BotLevel::mSpeed)
      .Field("mEvasionProbability", &BotLevel::mEvasionProbability)
      .Field("mShotAccuracy", &BotLevel::mShotAccuracy)
      .Field("mPowerUseProbability", &BotLevel::mPowerUseProbability)
      .Field("mBallPowerCount", &BotLevel::mBallPowerCount)
      .Field("mPlayerPowerCount", &BotLevel::mPlayerPowerCount)
      .Field("mBallPower", &BotLevel::mBallPower)
      .Field("mPlayerPower", &BotLevel::mPlayerPower);
}

void BotDifficultySettings::DescribeFields(FieldTable<BotDifficultySettings>& pTable) {
  pTable.Field("mDecreaseTimeGap", &BotDifficultySettings::mDecreaseTimeGap)
      .Field("mEvasionLevelDecreaser", &BotDifficultySettings::mEvasionLevelDecreaser)
      .Field("mAccuracyLevelDecreaser", &BotDifficultySettings::mAccuracyLevelDecreaser)
      .Field("mBotLevel", &BotDifficultySettings::mBotLevel)
      .Field("mBotLevels", &BotDifficultySettings::mBotLevels);
}

void BotDifficultySettings::Awake() {
  if (!mInstance) mInstance = this;
}

void BotDifficultySettings::DecideLevel() {}

void BotDifficultySettings::SettingDifficulty() {}

void BotDifficultySettings::SetBotPowers() {}

}  // namespace vx
