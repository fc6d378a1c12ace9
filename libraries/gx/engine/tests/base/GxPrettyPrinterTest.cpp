/*
 * Compares the printer's output as whole strings, tabs and newlines included. An object passes
 * itself to the printer through acceptVisitor, a container does the same for its entries one level
 * deeper, and the text gathers in the printer until it is cleared. The container layouts differ in
 * small ways that the expected strings fix, such as the newline after a set's closing tag.
 */
#include <cstdio>
#include <string>

#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxPrettyPrinter.h"
#include "base/GxSet.h"
#include "base/GxString.h"
#include "base/GxValues.h"

using gx::GxArray;
using gx::GxDictionary;
using gx::GxObject;
using gx::GxPrettyPrinter;
using gx::GxString;

namespace {

class GxPrettyPrinterTest : public gxtest::GxPoolTest {
 protected:
  // A new printer for each call, so no text or indent carries over from an earlier one.
  static std::string print(GxObject* object, int level = 0) {
    GxPrettyPrinter printer(level);
    object->acceptVisitor(printer);
    return printer.getResult();
  }
};

TEST_F(GxPrettyPrinterTest, ArrayOfIntegerAndString) {
  // The nullptr ends the variable argument list.
  GxArray* array = GxArray::create(gx::GxInteger::create(1), GxString::create("a"), nullptr);
  EXPECT_EQ(print(array), "\n<array>\n\t00: 1\n\t01: a\n</array>");
}

TEST_F(GxPrettyPrinterTest, ScalarsRenderAsTheirFormats) {
  GxObject* plain = gxtest::TrackedObject::create();
  char address[64];
  // A plain object prints as its address, whose format depends on the platform, so the expected
  // text is built with the same %p.
  std::snprintf(address, sizeof(address), "%p", static_cast<void*>(plain));
  const struct {
    const char* name;
    GxObject* object;
    std::string expected;
  } cases[] = {
      {"true", gx::GxBool::create(true), "true"},
      {"false", gx::GxBool::create(false), "false"},
      {"integer", gx::GxInteger::create(-42), "-42"},
      {"float", gx::GxFloat::create(1.5f), "1.500000"},
      {"double", gx::GxDouble::create(0.25), "0.250000"},
      {"string", GxString::create("hello"), "hello"},
      {"plain object", plain, address},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(print(k.object), k.expected);
  }
}

TEST_F(GxPrettyPrinterTest, NestedContainersIndentOneTabPerLevel) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(GxString::create("v"), "name");
  dict->setObject(GxArray::create(gx::GxInteger::create(7), nullptr), "list");
  EXPECT_EQ(print(dict),
            "\n<dict>\n"
            "\tname: v\n"
            "\tlist: \n"
            "\t<array>\n"
            "\t\t00: 7\n"
            "\t</array>\n"
            "</dict>");
  // The level indents containers only; a string at level 3 gets no tabs.
  EXPECT_EQ(print(GxString::create("x"), 3), "x");
  // With no entries, the newline after the opening tag and the one before the closing tag meet as
  // a blank line.
  EXPECT_EQ(print(GxArray::create(), 1), "\n\t<array>\n\n\t</array>");
}

TEST_F(GxPrettyPrinterTest, SetEntriesCarryOnlyTheIndentAndTheCloseTagEndsTheLine) {
  // Made with new, so the test owns it and releases it below.
  auto* set = new gx::GxSet();
  set->addObject(GxString::create("only"));
  EXPECT_EQ(print(set), "\n<set>\n\tonly\n</set>\n");
  set->release();
}

TEST_F(GxPrettyPrinterTest, ClearEmptiesTheResultAndIndentLevelCanBeSet) {
  GxPrettyPrinter printer;
  GxString::create("abc")->acceptVisitor(printer);
  printer.clear();
  EXPECT_EQ(printer.getResult(), "");
  printer.setIndentLevel(2);
  GxArray::create(GxString::create("z"), nullptr)->acceptVisitor(printer);
  EXPECT_EQ(printer.getResult(), "\n\t\t<array>\n\t\t\t00: z\n\t\t</array>");
}

TEST_F(GxPrettyPrinterTest, IntegerDictionaryKeysAssertAndPrintEmpty) {
  GxDictionary* dict = GxDictionary::create();
  dict->setObject(GxString::create("v"), 4);
  std::string result;
  // The assert logs and lets the run go on. The key then prints as empty text, which leaves ": v".
  const std::string log = gxtest::captureStdout([&] { result = print(dict); });
  EXPECT_EQ(log, "Gx: Assert failed: Should not call this function for integer dictionary\n");
  EXPECT_EQ(result, "\n<dict>\n\t: v\n</dict>");
}

}  // namespace
