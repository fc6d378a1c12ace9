/*
 * Follows a text field from typing to drawing: placeholder against typed text, counting and
 * deleting by UTF-8 character, the typing limit, newlines, masked entry and colours. Text arrives
 * either straight through insertText(), which needs no attachment, or through the shared
 * dispatcher, which hands it to the attached field. A recording delegate logs the questions the
 * field asks in order, and its flags decide the answers. Delegates live on the test's stack while
 * the field lasts until tear-down, so a test takes its delegate off the field before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "base/GxAutoreleasePool.h"
#include "text_input/GxTextFieldTTF.h"
#include "text_input/GxTextInputDispatcher.h"

namespace {

using gx::GxTextFieldTTF;
using Log = std::vector<std::string>;

// Records every question a field asks and refuses what it is told to.
class RecordingFieldDelegate : public gx::GxTextFieldDelegate {
 public:
  // The comma operator runs log() first and drops its result; the answer is the flag on the right.
  bool refuseAttach(GxTextFieldTTF*) override { return log("attach?"), refuseAttaching; }
  bool refuseDetach(GxTextFieldTTF*) override { return log("detach?"), false; }
  // The string is built from pointer and length, so the log shows exactly the bytes offered.
  bool refuseInsert(GxTextFieldTTF*, const char* text, int length) override {
    return log("insert " + std::string(text, length)), refuseInserting;
  }
  bool refuseDelete(GxTextFieldTTF*, const char* text, int length) override {
    return log("delete " + std::string(text, length)), refuseDeleting;
  }
  bool overrideDraw(GxTextFieldTTF*) override { return log("draw"), drawsItself; }

  bool log(const std::string& entry) {
    entries.push_back(entry);
    return true;
  }
  Log entries;
  bool refuseAttaching = false;
  bool refuseInserting = false;
  bool refuseDeleting = false;
  bool drawsItself = false;
};

class GxTextFieldTTFTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    field = GxTextFieldTTF::textFieldWithPlaceHolder("Name", "Helvetica", 12);
    // A fatal failure in SetUp() keeps the test body from running with a null field.
    ASSERT_NE(field, nullptr);
  }
  // The fields are autoreleased, so emptying the pools first destroys them while the engine is
  // still up.
  void TearDown() override {
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
  }
  // The length passed is in bytes, not characters: "Hé" goes in as 3.
  void type(const std::string& text) { field->insertText(text.data(), static_cast<int>(text.size())); }
  // What the label itself shows.
  std::string shown() { return field->gx::GxLabelTTF::getString(); }

  GxTextFieldTTF* field = nullptr;
};

TEST_F(GxTextFieldTTFTest, ShowsThePlaceholderUntilSomethingIsTyped) {
  EXPECT_STREQ(field->getString(), "");
  EXPECT_EQ(shown(), "Name");
  EXPECT_EQ(field->getCharCount(), 0);
  type("Hé");
  EXPECT_STREQ(field->getString(), "Hé");
  EXPECT_EQ(shown(), "Hé");
  // Two characters, although the text takes three bytes.
  EXPECT_EQ(field->getCharCount(), 2);
  // A new placeholder leaves typed text on display and appears only once the field is empty again.
  field->setPlaceHolder("Other");
  EXPECT_EQ(shown(), "Hé");

  // Deleting takes whole UTF-8 characters; the last one brings the placeholder back.
  field->deleteBackward();
  EXPECT_STREQ(field->getString(), "H");
  field->deleteBackward();
  EXPECT_STREQ(field->getString(), "");
  EXPECT_EQ(shown(), "Other");
  EXPECT_EQ(field->getCharCount(), 0);
  // Deleting from an empty field changes nothing.
  field->deleteBackward();
  EXPECT_STREQ(field->getString(), "");

  // One deletion has to remove both bytes of the only character and bring the placeholder back.
  type("é");
  field->deleteBackward();
  EXPECT_EQ(shown(), "Other");

  // A field initialised with a placeholder has typed nothing yet.
  auto* direct = gx::gxAutorelease(new GxTextFieldTTF());
  ASSERT_TRUE(direct->initWithPlaceHolder("Hint", gx::GxSize(0, 0), gx::kGxTextAlignmentLeft, "Helvetica", 12));
  EXPECT_STREQ(direct->getString(), "");
  EXPECT_STREQ(direct->gx::GxLabelTTF::getString(), "Hint");
}

TEST_F(GxTextFieldTTFTest, TypingStopsAtThirtyCharactersButPastesGoThrough) {
  type(std::string(29, 'a'));
  type("b");
  EXPECT_EQ(field->getCharCount(), 30);
  // At 30 characters a single further one is dropped, while the two-character insert below goes
  // through whole and takes the count to 32.
  type("c");
  EXPECT_EQ(field->getCharCount(), 30);
  type("de");
  EXPECT_EQ(field->getCharCount(), 32);
  // The text is 29 times "a", then "b", then "de"; from position 28 that reads "abde".
  EXPECT_EQ(std::string(field->getString()).substr(28), "abde");
  // A zero-length insert through the dispatcher does nothing.
  ASSERT_TRUE(field->attachWithIME());
  gx::GxTextInputDispatcher::sharedDispatcher()->dispatchInsertText("x", 0);
  EXPECT_EQ(field->getCharCount(), 32);
  // A newline past the limit closes the keyboard.
  type("\n");
  EXPECT_EQ(gx::GxTextInputDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
}

TEST_F(GxTextFieldTTFTest, NewlineEndsTheInputAndDetaches) {
  RecordingFieldDelegate delegate;
  field->setDelegate(&delegate);
  ASSERT_TRUE(field->attachWithIME());
  // The field splits the five bytes at the newline: "ab" goes in, the newline is offered to the
  // delegate on its own, and the field detaches. "cd" is dropped.
  gx::GxTextInputDispatcher::sharedDispatcher()->dispatchInsertText("ab\ncd", 5);
  EXPECT_STREQ(field->getString(), "ab");
  EXPECT_EQ(gx::GxTextInputDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
  EXPECT_EQ(delegate.entries, (Log{"attach?", "insert ab", "insert \n", "detach?"}));

  // Refused text and deletions leave the field as it was.
  delegate.entries.clear();
  delegate.refuseInserting = true;
  delegate.refuseDeleting = true;
  // Refusing "zz" also ends the handling of this insert, so the newline behind it is never offered
  // and the log holds no entry for it.
  type("zz\n");
  field->deleteBackward();
  EXPECT_STREQ(field->getString(), "ab");
  EXPECT_EQ(delegate.entries, (Log{"insert zz", "delete b"}));

  delegate.refuseAttaching = true;
  EXPECT_FALSE(field->attachWithIME());
  // The delegate is about to go out of scope while the field lives on until tear-down.
  field->setDelegate(nullptr);
}

TEST_F(GxTextFieldTTFTest, SecureEntryShowsABulletPerByte) {
  type("é");
  field->setSecureTextEntry(true);
  // "é" is two bytes, hence two bullets; "x" adds a third. getString() still returns the real
  // text.
  EXPECT_EQ(shown(), "••");
  EXPECT_STREQ(field->getString(), "é");
  type("x");
  EXPECT_EQ(shown(), "•••");
  field->setSecureTextEntry(false);
  EXPECT_EQ(shown(), "éx");
}

// A field that logs the red channel of every colour it is given.
class ColourLoggingField : public GxTextFieldTTF {
 public:
  // Logs before passing the colour on, so the colours draw() sets for a moment are recorded too.
  void setColor(const gx::gxColor3B& color) override {
    reds.push_back(color.r);
    GxTextFieldTTF::setColor(color);
  }
  std::vector<int> reds;
};

TEST_F(GxTextFieldTTFTest, DrawShowsThePlaceholderInItsColourAndKeepsTheFieldColour) {
  auto* logging = gx::gxAutorelease(new ColourLoggingField());
  ASSERT_TRUE(logging->initWithPlaceHolder("Hint", gx::GxSize(0, 0), gx::kGxTextAlignmentLeft, "Helvetica", 12));
  logging->setColor(gx::gxColor3B{10, 20, 30});
  logging->draw();
  // The first 10 is the test's own call; draw() then sets the placeholder's 127 and puts 10 back.
  EXPECT_EQ(logging->reds, (std::vector<int>{10, 127, 10}));
  EXPECT_EQ(logging->getColor().r, 10);
  // With typed text the field draws in its own colour.
  logging->insertText("x", 1);
  logging->reds.clear();
  logging->draw();
  EXPECT_TRUE(logging->reds.empty());

  EXPECT_EQ(field->getColorSpaceHolder().r, 127);
  RecordingFieldDelegate delegate;
  delegate.drawsItself = true;
  field->setDelegate(&delegate);
  field->draw();
  // A delegate that draws by itself is asked once.
  EXPECT_EQ(delegate.entries, (Log{"draw"}));
  field->setDelegate(nullptr);
}

TEST_F(GxTextFieldTTFTest, SecondFieldTakesTheKeyboardFromTheFirst) {
  GxTextFieldTTF* other =
      GxTextFieldTTF::textFieldWithPlaceHolder("Other", gx::GxSize(100, 20), gx::kGxTextAlignmentLeft, "Helvetica", 12);
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other->getPlaceHolder(), "Other");
  ASSERT_TRUE(field->attachWithIME());
  // The second field attaches without the first being detached by hand; the switch does that.
  ASSERT_TRUE(other->attachWithIME());
  EXPECT_EQ(gx::GxTextInputDispatcher::sharedDispatcher()->getAttachedDelegate(), other);
  gx::GxTextInputDispatcher::sharedDispatcher()->dispatchInsertText("q", 1);
  EXPECT_STREQ(other->getString(), "q");
  EXPECT_STREQ(field->getString(), "");
  // The dispatcher is shared, so the attachment is given up before the test ends.
  EXPECT_TRUE(other->detachWithIME());
}

}  // namespace
