/*
 * Checks how a reward line is fitted to a card's label: short text keeps the normal size, long
 * text gets a smaller font and is then scaled down. One label takes a short, a long and again a
 * short text, so leftovers of the earlier fitting would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GxTypes.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "scenes/LevelEndScene.h"
#include "tests/ui/UiTestSupport.h"

namespace vorrak::test {
namespace level_end_reward_text_test {

// The card's text label as the reward panel makes it: 160 points wide, the body font.
class LevelEndRewardTextTest : public UiTest {
 protected:
  // A height of 0 lets the label grow with its wrapped lines, so its content height reflects how
  // many the text needs.
  gx::GxLabelTTF* cardLabel() {
    return gx::GxLabelTTF::create("---", getFontForStyle(0), static_cast<float>(getFontSize(1)), gx::GxSize(160, 0),
                                  gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentCenter);
  }
};

TEST_F(LevelEndRewardTextTest, ALineNeedingThreeLinesIsSetSmallerThenScaledToThirtyTwoPoints) {
  const float normal = static_cast<float>(getFontSize(1));
  gx::GxLabelTTF* label = cardLabel();
  LevelEndScene::fitRewardText(label, "Quest done");
  EXPECT_FLOAT_EQ(label->getFontSize(), normal);
  EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
  ASSERT_GT(label->getContentSize().height, 0) << "the label renders";

  std::string longText;
  for (int i = 0; i < 6; ++i) longText += "A reward line whose text runs on and on, far longer than a card holds. ";
  LevelEndScene::fitRewardText(label, longText);
  EXPECT_FLOAT_EQ(label->getFontSize(), normal - 4);
  EXPECT_LT(label->getScale(), 1.0f);
  // The scale is 32 divided by the height left after the font change; a height of 128 would give
  // 0.25.
  EXPECT_NEAR(label->getContentSize().height * label->getScale(), 32.0f, 0.01f);

  LevelEndScene::fitRewardText(label, "Quest done");
  EXPECT_FLOAT_EQ(label->getFontSize(), normal) << "the next line starts from the normal size";
  EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
}

}  // namespace level_end_reward_text_test
}  // namespace vorrak::test
