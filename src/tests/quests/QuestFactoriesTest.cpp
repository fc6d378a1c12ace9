/*
 * Feeds raw tag text, name and value lists and number text to the quest factories and readers, and
 * pins what comes out. A tag or number that does not fit raises no error: an unknown tag yields
 * null and one printed line, and text without a leading number yields zero.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "GxTestSupport.h"
#include "quests/ObjectiveFactory.h"
#include "quests/QuestAttributes.h"
#include "quests/ResultFactory.h"

namespace vorrak {
namespace quest_factories_test {

TEST(QuestFactoriesTest, TagsAreComparedWholeAndWithTheirCase) {
  struct Case {
    const char* tag;
    bool objective;
  };
  // Each row is close to a tag but off by case or a trailing blank: "quest-done " is refused
  // although "quest-done" is accepted further down.
  const Case cases[] = {{"XP", false}, {"Start-Quest", false}, {"xp ", false}, {"False", true}, {"quest-done ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    bool made = true;
    const std::string out = gxtest::captureStdout([&] {
      made = c.objective ? createObjective(c.tag, {{"id", "q"}}) != nullptr : createResult(c.tag, {}) != nullptr;
    });
    EXPECT_FALSE(made);
    EXPECT_EQ(out, std::string("Gx: unknown ") + (c.objective ? "objective: " : "result: ") + c.tag + "\n");
  }
}

TEST(QuestFactoriesTest, AnAttributeGivenTwiceKeepsItsLaterValue) {
  // Names and values alternate, and the null pointer is the only mark of the end, since no count
  // is passed.
  const char* list[] = {"id", "first", "other", "x", "id", "second", nullptr};
  const QuestAttributes attributes = makeQuestAttributes(list);
  EXPECT_EQ(attributes.size(), 2u);
  std::unique_ptr<Objective> objective = createObjective("quest-done", attributes);
  ASSERT_TRUE(objective);
  EXPECT_EQ(objective->describe(), "Objective: quest-done(second)");
  EXPECT_TRUE(makeQuestAttributes(nullptr).empty());
}

TEST(QuestFactoriesTest, NumbersAreReadAsFormattedExtractionReadsThem) {
  struct Case {
    const char* text;
    float asFloat;
    int asInt;
  };
  // Reading skips leading blanks and stops at the first character that does not fit, so "2.5"
  // gives 2 as an int. Values out of int range clamp to the nearest limit instead of wrapping.
  const Case cases[] = {
      {"2.5", 2.5f, 2},
      {"  7 apples", 7.0f, 7},
      {"-3", -3.0f, -3},
      {"x1", 0.0f, 0},
      {"", 0.0f, 0},
      {"99999999999", 99999999999.0f, INT_MAX},
      {"-99999999999", -99999999999.0f, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(readQuestNumber<float>(c.text), c.asFloat);
    EXPECT_EQ(readQuestInt(c.text), c.asInt);
  }
}

}  // namespace quest_factories_test
}  // namespace vorrak

