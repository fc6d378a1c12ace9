/*
 * Reads cues from attribute maps and checks the fields afterwards: with a sound the read succeeds
 * and fills the cue, without one it returns false and leaves the cue as it was.
 */
#include "units/SoundCue.h"

#include <gtest/gtest.h>

namespace vorrak {
namespace {

TEST(SoundCueTest, AttributesFillTheCueAndNumbersAreReadAsAtoiDoes) {
  struct Case {
    std::map<std::string, std::string> attributes;
    const char* onUnit;
    int x;
    int y;
  };
  // Digits count up to the first other character, so "12abc" gives 12 and "abc" gives 0. A missing
  // attribute leaves -1, and keys are case-sensitive: "Y" does not set y.
  const Case cases[] = {
      {{{"sound", "bell"}, {"onUnit", "Ada"}}, "Ada", -1, -1},
      {{{"sound", "bell"}, {"x", "12abc"}, {"y", " 7"}}, "", 12, 7},
      {{{"sound", "bell"}, {"x", "abc"}, {"Y", "3"}}, "", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SoundCue cue;
    EXPECT_TRUE(cue.read(c.attributes));
    EXPECT_EQ(cue.sound, "bell");
    EXPECT_EQ(cue.onUnit, c.onUnit);
    EXPECT_EQ(cue.x, c.x);
    EXPECT_EQ(cue.y, c.y);
  }
}

TEST(SoundCueTest, WithoutASoundNothingChanges) {
  SoundCue cue;
  cue.sound = "old";
  EXPECT_FALSE(cue.read({{"onUnit", "Ada"}, {"x", "1"}, {"y", "2"}, {"Sound", "bell"}}));
  EXPECT_EQ(cue.sound, "old");
  EXPECT_EQ(cue.onUnit, "");
  EXPECT_EQ(cue.x, -1);
  EXPECT_EQ(cue.y, -1);
}

}  // namespace
}  // namespace vorrak
