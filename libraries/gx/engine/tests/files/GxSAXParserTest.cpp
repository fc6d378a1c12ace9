/*
 * Checks that the XML parser reports a document to its delegator as start, end and text callbacks
 * in document order. A recording delegator turns each callback into one line of text, so a whole
 * parse can be compared with a list. Input comes either from memory, with a pointer and a size, or
 * from a file, by its path. A document that is not well-formed produces no callbacks at all, not
 * even for the part before the error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GxFilesTestSupport.h"
#include "GxTestSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxSAXParser.h"

namespace {

// Records every callback as one line.
class RecordingDelegator : public gx::GxSAXDelegator {
 public:
  void startElement(void* ctx, const char* name, const char** atts) override {
    // The context handed to the callback is the delegator itself.
    EXPECT_EQ(ctx, this);
    std::string line = std::string("start ") + name;
    // Attributes come as alternating name and value pointers ended by a null, so the loop steps by
    // two and tests the name.
    for (const char** a = atts; *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
    events.push_back(line);
  }
  void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
  void textHandler(void* ctx, const char* s, int len) override {
    // The text is built from its length, so the recorder does not rely on a terminating zero.
    events.push_back("text [" + std::string(s, static_cast<size_t>(len)) + "]");
  }

  std::vector<std::string> events;
};

// The delegator must be set before parse, and it lives on this stack frame, so the events are
// returned by value.
std::vector<std::string> parseText(const std::string& xml) {
  RecordingDelegator delegator;
  gx::GxXmlSaxParser parser;
  EXPECT_TRUE(parser.init("UTF-8"));
  parser.setDelegator(&delegator);
  EXPECT_TRUE(parser.parse(xml.data(), static_cast<unsigned int>(xml.size())));
  return delegator.events;
}

TEST(GxXmlSaxParser, ReportsElementsAttributesAndTextInDocumentOrder) {
  // The declaration, the comment and the line break before the root leave no events. Entities are
  // decoded inside one text event, while the CDATA section gets its own, and "<empty/>" yields
  // both a start and an end.
  const std::vector<std::string> expected = {"start map version=1.0 width=3",
                                             "start layer",
                                             "end layer",
                                             "text [a < b & c]",
                                             "text [ raw <x> ]",
                                             "start empty",
                                             "end empty",
                                             "end map"};
  EXPECT_EQ(parseText("<?xml version=\"1.0\"?>\n<!-- comment -->"
                      "<map version=\"1.0\" width=\"3\"><layer></layer>a &lt; b &amp; c<![CDATA[ raw <x> ]]>"
                      "<empty/></map>"),
            expected);
}

TEST(GxXmlSaxParser, KeepsWhitespaceText) {
  // Leading, trailing and doubled spaces all reach the delegator untouched.
  const std::vector<std::string> expected = {"start a", "text [ x  y ]", "end a"};
  EXPECT_EQ(parseText("<a> x  y </a>"), expected);
}

TEST(GxXmlSaxParser, MalformedXmlFailsWithOneLineAndNoCallbacks) {
  gxtest::TempDir dir;
  // The first two rows open with valid tags, so a parser that reported while still reading would
  // already have recorded events.
  const struct {
    const char* what;
    std::string xml;
  } cases[] = {
      {"cut short", "<map width=\"3\"><layer name=\"g\"><data>AAAA"},
      {"mismatched end", "<a><b></a>"},
      {"not xml at all", "not xml at all"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    RecordingDelegator delegator;
    gx::GxXmlSaxParser parser;
    parser.setDelegator(&delegator);
    const std::string path = dir.write("cut.xml", row.xml);
    // Starting from true makes sure that the false checked below came from the call.
    bool parsed = true;
    const std::string log = gxtest::captureStdout([&] { parsed = parser.parse(path.c_str()); });
    EXPECT_FALSE(parsed);
    EXPECT_TRUE(delegator.events.empty());
    EXPECT_NE(log.find("gx: XML: " + path + " is not well-formed"), std::string::npos) << log;
    // Counting line breaks pins the report to one line per failed parse.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The same text is parsed again from memory, since the two overloads take different routes to
    // the data.
    gxtest::captureStdout([&] { EXPECT_FALSE(parser.parse(row.xml.data(), static_cast<unsigned int>(row.xml.size()))); });
  }
  // These tests have no fixture, so the shared file utils are dropped by hand.
  gx::GxFileUtils::purgeFileUtils();
}

TEST(GxXmlSaxParser, ParsesFilesAndRefusesMissingOrEmptyOnes) {
  gxtest::TempDir dir;
  RecordingDelegator delegator;
  gx::GxXmlSaxParser parser;
  parser.setDelegator(&delegator);
  EXPECT_TRUE(parser.parse(dir.write("ok.xml", "<root/>").c_str()));
  EXPECT_EQ(delegator.events, (std::vector<std::string>{"start root", "end root"}));

  // Clearing the events of the good file lets the final check show that the two failed parses
  // added none.
  delegator.events.clear();
  gxtest::captureStdout([&] {
    EXPECT_FALSE(parser.parse((dir.path() + "missing.xml").c_str()));
    EXPECT_FALSE(parser.parse(dir.write("empty.xml", "").c_str()));
  });
  EXPECT_TRUE(delegator.events.empty());
  gx::GxFileUtils::purgeFileUtils();
}

}  // namespace
