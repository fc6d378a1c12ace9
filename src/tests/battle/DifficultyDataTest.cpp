/*
 * Checks how DifficultyData gets its level, how it grades a battle against a party and how it is
 * saved. The base level is the profile's campaign difficulty or, without one, the strength of the
 * selected party. That strength also depends on how many characters are unlocked, so calling
 * character() changes it even for characters outside the party.
 */
#include "BattleTestSupport.h"
#include "battle/DifficultyData.h"
#include "core/DataChunk.h"

namespace vorrak::test {
namespace {

class DifficultyDataTest : public BattleRulesTest {
 protected:
  static PlayerProfile* profile() { return PlayerProfile::getInstance(); }
};

TEST_F(DifficultyDataTest, LevelsFromTheCampaignDifficultyAndTheOffsets) {
  profile()->setCampaignDifficulty(3);
  EXPECT_EQ(DifficultyData(0, 0).getLevel(), 1);  // 3 − 4, raised to 1
  // Indexes 1, 2 and 3 add 0, 2 and 5 to the base of 3; the indexes 7 and -1 add nothing.
  EXPECT_EQ(DifficultyData(0, 1).getLevel(), 3);
  EXPECT_EQ(DifficultyData(0, 2).getLevel(), 5);
  EXPECT_EQ(DifficultyData(0, 3).getLevel(), 8);
  EXPECT_EQ(DifficultyData(0, 7).getLevel(), 3);
  EXPECT_EQ(DifficultyData(0, -1).getLevel(), 3);
  // A level given outright is taken as it is, without campaign difficulty or offset.
  EXPECT_EQ(DifficultyData(12, 3).getLevel(), 12);
  EXPECT_EQ(DifficultyData(), DifficultyData(0, 1));

  // Raising never lowers: 2 is below the current 3 and is ignored, 7 is taken.
  DifficultyData::raiseCampaignDifficulty(2);
  EXPECT_EQ(profile()->getCampaignDifficulty(), 3);
  DifficultyData::raiseCampaignDifficulty(7);
  EXPECT_EQ(profile()->getCampaignDifficulty(), 7);
}

// Without a campaign difficulty the selected party's strength is the base: f = 2 unlocked × 0.25,
// x = 0.2 × 10 + 0.8 × (5 + 3) / 2 = 5.2, strength int(0.5 × 5.2) = 2.
TEST_F(DifficultyDataTest, WithoutCampaignDifficultyThePartysStrengthIsTheBase) {
  profile()->setPlayerLevel(10);
  Group::getInstance()->setSelectedCharacters({character(0, 5), nullptr, character(1, 3)});
  EXPECT_EQ(Group::getInstance()->getSelectedCharacters().size(), 2u);
  EXPECT_EQ(DifficultyData::computeBaseLevel(), 2);
  EXPECT_EQ(DifficultyData(0, 2).getLevel(), 4);
  EXPECT_EQ(DifficultyData::computeGroupStrength({}), 1);
  // Two more unlocked characters bring f to 4 × 0.25 = 1, so the same party now has int(5.2) = 5.
  character(2, 0);
  character(3, 0);
  EXPECT_EQ(DifficultyData::computeGroupStrength({character(0, 5), character(1, 3)}), 5);  // f = 1 now
}

TEST_F(DifficultyDataTest, WarningGradesAgainstAPartyOfStrengthTen) {
  // Four unlocked characters give f = 1, the player level gives 0.2 × 50 = 10 and ability level 0
  // adds nothing, hence strength 10.
  profile()->setPlayerLevel(50);
  for (int i = 1; i < 4; ++i) character(i, 0);
  const std::vector<Character*> party{character(0, 0)};
  ASSERT_EQ(DifficultyData::computeGroupStrength(party), 10);
  const std::pair<int, int> grades[] = {{16, 3}, {15, 2}, {11, 2}, {10, 1}, {6, 1}, {5, 0}};
  for (const auto& grade : grades) {
    SCOPED_TRACE(grade.first);
    EXPECT_EQ(DifficultyData(grade.first).compareWithGroup(party), grade.second);
    EXPECT_EQ(DifficultyData(grade.first).isTooHard(party), grade.second == 3);
  }
}

TEST_F(DifficultyDataTest, TheSaveFormIsTwoInts) {
  DataChunk* chunk = DataChunk::create(38, 0);
  DifficultyData(12, 3).write(*chunk->getOutputStream());
  // Each int takes four bytes, highest first. The length 8 is passed because the text contains
  // zero bytes.
  EXPECT_EQ(chunk->getPayload(), std::string("\0\0\0\x0c\0\0\0\x03", 8));
  DifficultyData read;
  EXPECT_TRUE(read.read(*chunk->getInputStream()));
  EXPECT_EQ(read, DifficultyData(12, 3));
}

}  // namespace
}  // namespace vorrak::test
