/*
 * Copies a conversation, adds a statement to the copy alone, and checks that the original keeps
 * its one statement while the id and first statement carry over.
 */
#include <gtest/gtest.h>

#include "quests/Conversation.h"

namespace vorrak {
namespace {

TEST(ConversationTest, ACopyHasAStatementListOfItsOwn) {
  Conversation original("intro");
  original.addStatement(Statement("knight", "T_INTRO_1", "left"));
  Conversation copy = original;
  Statement line("mage", "T_INTRO_2", "right");
  line.setSoundEntry({"voices/mage_hello", "", 3, 4});
  copy.addStatement(line);
  EXPECT_EQ(original.getStatements().size(), 1u);
  ASSERT_EQ(copy.getStatements().size(), 2u);
  EXPECT_EQ(copy.getId(), "intro");
  EXPECT_EQ(copy.getStatements()[0].getText(), "T_INTRO_1");
  // Asserted, not expected, because the next line dereferences the pointer.
  ASSERT_NE(copy.getStatements()[1].getSoundEntry(), nullptr);
  EXPECT_EQ(copy.getStatements()[1].getSoundEntry()->soundName, "voices/mage_hello");
  EXPECT_EQ(copy.getStatements()[0].getSoundEntry(), nullptr);
}

}  // namespace
}  // namespace vorrak
