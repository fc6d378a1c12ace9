#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxFilesTestSupport.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxPrettyPrinter.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "files/GxFileUtilsLinux.h"
#include "files/GxPlist.h"

namespace {

using gx::GxArray;
using gx::GxDictionary;
using gx::GxFileUtils;
using gx::GxString;
using gxtest::captureStdout;

std::string printed(gx::GxObject* object) {
  gx::GxPrettyPrinter printer(0);
  object->acceptVisitor(printer);
  return printer.getResult();
}

class GxPlistTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(m_dir.path());
    GxFileUtils::purgeFileUtils();
    m_utils = GxFileUtils::sharedFileUtils();
  }
  void TearDown() override {
    GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    GxPoolTest::TearDown();
  }

  gxtest::TempDir m_dir;
  GxFileUtils* m_utils = nullptr;
};

TEST_F(GxPlistTest, DictionaryRoundTripsThroughAnXmlFile) {
  GxDictionary* inner = GxDictionary::create();
  inner->setObject(GxString::create("deep"), "leaf");
  GxArray* list = GxArray::create();
  list->addObject(GxString::create("one"));
  list->addObject(GxDictionary::create());
  list->addObject(gx::GxInteger::create(3));  // not a property-list kind: skipped
  list->addObject(GxArray::create());
  GxDictionary* original = GxDictionary::create();
  original->setObject(GxString::create("frames.png"), "texture");
  original->setObject(inner, "metadata");
  original->setObject(list, "list");
  original->setObject(GxString::create("ünïcode"), "text");

  const std::string path = m_dir.path() + "out.plist";
  ASSERT_TRUE(m_utils->writeDictionaryToFile(original, path));
  EXPECT_NE(gxtest::readFile(path).find("<plist"), std::string::npos);

  GxDictionary* read = GxDictionary::createWithContentsOfFile("out.plist");
  ASSERT_NE(read, nullptr);
  // What comes back: the same tree without the integer.
  list->removeObjectAtIndex(2);
  EXPECT_EQ(printed(read), printed(original));
}

TEST_F(GxPlistTest, BinaryPlistNumbersBecomeTextAndOtherKindsAreSkipped) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "count", plist_new_uint(42));
  plist_dict_set_item(root, "negative", plist_new_uint(static_cast<uint64_t>(-5)));
  plist_dict_set_item(root, "half", plist_new_real(1.5));
  plist_dict_set_item(root, "tenth", plist_new_real(0.1));
  plist_dict_set_item(root, "yes", plist_new_bool(1));
  plist_dict_set_item(root, "no", plist_new_bool(0));
  plist_dict_set_item(root, "blob", plist_new_data("ab", 2));
  plist_dict_set_item(root, "when", plist_new_date(0, 0));
  plist_t array = plist_new_array();
  plist_array_append_item(array, plist_new_uint(7));
  plist_array_append_item(array, plist_new_data("x", 1));
  plist_array_append_item(array, plist_new_string("s"));
  plist_dict_set_item(root, "array", array);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  plist_free(root);
  m_dir.write("binary.plist", std::string(bytes, length));

  GxDictionary* fromFile = GxDictionary::createWithContentsOfFile("binary.plist");
  GxDictionary* fromData = GxDictionary::createWithData(reinterpret_cast<unsigned char*>(bytes), length);
  std::free(bytes);
  for (GxDictionary* read : {fromFile, fromData}) {
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count(), 7u);
    EXPECT_STREQ(read->valueForKey("count")->getCString(), "42");
    EXPECT_STREQ(read->valueForKey("negative")->getCString(), "-5");
    EXPECT_STREQ(read->valueForKey("half")->getCString(), "1.5");
    EXPECT_STREQ(read->valueForKey("tenth")->getCString(), "0.1");
    EXPECT_STREQ(read->valueForKey("yes")->getCString(), "1");
    EXPECT_STREQ(read->valueForKey("no")->getCString(), "0");
    EXPECT_EQ(read->objectForKey("blob"), nullptr);
    auto* list = dynamic_cast<GxArray*>(read->objectForKey("array"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2u);
    EXPECT_STREQ(static_cast<GxString*>(list->objectAtIndex(0))->getCString(), "7");
    EXPECT_STREQ(static_cast<GxString*>(list->objectAtIndex(1))->getCString(), "s");
  }
}

TEST_F(GxPlistTest, UnreadableInputGivesNullOrEmptyContainers) {
  EXPECT_EQ(GxDictionary::createWithContentsOfFile("missing.plist"), nullptr);
  m_dir.write("array.plist", "<plist><array><string>a</string><integer>2</integer></array></plist>");
  m_dir.write("junk.plist", "definitely not a property list");
  EXPECT_EQ(GxDictionary::createWithContentsOfFile("array.plist"), nullptr);
  EXPECT_EQ(GxDictionary::createWithContentsOfFile("junk.plist"), nullptr);

  const std::string junk = "definitely not a property list";
  GxDictionary* fromJunk =
      GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(junk.data()), junk.size());
  ASSERT_NE(fromJunk, nullptr);
  EXPECT_EQ(fromJunk->count(), 0u);

  GxArray* array = GxArray::createWithContentsOfFile("array.plist");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->count(), 2u);
  GxArray* missing = GxArray::createWithContentsOfFile("missing.plist");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->count(), 0u);
}

TEST_F(GxPlistTest, StringWithAZeroByteEndsThere) {
  const std::string xml("<plist><dict><key>k</key><string>a\0b</string></dict></plist>", 60);
  GxDictionary* read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->valueForKey("k")->m_string, "a");
}

// A binary list found by the fuzzer: one of its keys makes libplist's key reader abort.
TEST_F(GxPlistTest, BinaryListWithAnAwkwardKeyIsReadNotAborted) {
  const std::string bytes(
      "\x62\x70\x6c\x69\x73\x74\x30\x30\xd4\x01\x02\x03\x04\x05\x06\x0d\x12\x54\x62\x6c\x6f\x62\x56\x66"
      "\x72\x61\x6d\x65\x73\x54\x00\x00\x73\x74\x58\x6d\x65\x74\x61\x64\x61\x74\x61\x42\x61\x62\xd1\x07"
      "\x08\x55\x61\x2e\x70\x6e\x67\xd2\x09\x0a\x0b\x0c\x55\x66\x72\x61\x6d\x65\x57\x72\x6f\x74\x61\x74"
      "\x65\x64\x5d\x7b\x7b\x30\x2c\x30\x7d\x2c\x7b\x38\x2c\x38\x7d\x7d\x08\xa4\x0e\x0f\x10\x11\x10\x01"
      "\x23\x40\x04\x00\x00\x00\xfa\x00\x00\x51\x78\x09\xd2\x13\x14\x07\x0e\x5f\x10\x0f\x74\x65\x78\x74"
      "\x3f\x3e\x65\x46\x69\x6c\x65\x4e\x61\x6d\x65\x57\x76\x65\x72\x73\x69\x6f\x6e\x08\x11\x17\x1d\x22"
      "\x2b\x2e\x31\x37\x00\x00\x3c\x42\x4a\x58\x59\x5e\x60\x69\x6b\x6c\x71\x83\x00\x00\x00\x00\x00\x00"
      "\x01\x01\x00\x00\x00\x00\x00\x00\x00\x15\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x8b",
      194);
  GxDictionary* read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read->objectForKey("metadata"), nullptr);
}

// A dictionary {"k": [[...[]...]]} of `containers` containers in all, binary or XML.
std::string nestedBinary(int containers) {
  std::vector<std::string> objects = {"\xD1" + gxtest::bigEndian(1, 2) + gxtest::bigEndian(2, 2), "\x51k"};
  for (int i = 2; i < containers; ++i) objects.push_back("\xA1" + gxtest::bigEndian(uint64_t(i) + 1, 2));
  objects.push_back(std::string("\xA0", 1));
  return gxtest::binaryPlist(objects, 2);
}

std::string nestedXml(int containers) {
  std::string xml = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>k</key>";
  for (int i = 1; i < containers; ++i) xml += "<array>";
  for (int i = 1; i < containers; ++i) xml += "</array>";
  return xml + "</dict></plist>";
}

size_t lineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

TEST_F(GxPlistTest, ContainersNestUpToTheLimitInBothFormats) {
  struct Row {
    const char* name;
    std::string bytes;
    bool accepted;
  } rows[] = {
      {"binary at the limit", nestedBinary(256), true},
      {"binary past it", nestedBinary(257), false},
      {"xml at the limit", nestedXml(256), true},
      {"xml past it", nestedXml(257), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxDictionary* read = nullptr;
    const std::string log = captureStdout([&] {
      read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(row.bytes.data()), row.bytes.size());
    });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count(), row.accepted ? 1u : 0u);
    EXPECT_EQ(log, row.accepted ? "" : "Gx: gx: property list refused: containers nested too deep\n");
  }
}

// Found by fuzzing: libplist's tree and its XML writer and reader recurse per level, so a
// deep enough file overflowed the stack, and the binary list took a quadratic XML round trip.
TEST_F(GxPlistTest, DeeplyNestedFilesAreRefusedWithOneLogLine) {
  std::string deepXml = "<plist>";
  for (int i = 0; i < 175000; ++i) deepXml += "<array>";
  for (int i = 0; i < 175000; ++i) deepXml += "</array>";
  deepXml += "</plist>";
  m_dir.write("deep.bin", nestedBinary(30000));
  m_dir.write("deep.xml", deepXml);
  for (const char* name : {"deep.bin", "deep.xml"}) {
    SCOPED_TRACE(name);
    const std::string log = captureStdout([&] {
      EXPECT_EQ(GxDictionary::createWithContentsOfFile(name), nullptr);
      GxArray* array = GxArray::createWithContentsOfFile(name);
      ASSERT_NE(array, nullptr);
      EXPECT_EQ(array->count(), 0u);
    });
    EXPECT_EQ(lineCount(log), 2u) << log;  // one per read
    EXPECT_NE(log.find("refused: containers nested too deep"), std::string::npos) << log;
  }
}

// Found by fuzzing: every array refers twice to the next one, which libplist copies at every
// use, so 40 levels of a few bytes each would expand to 2^40 values.
TEST_F(GxPlistTest, SharedReferencesThatExpandBeyondTheBudgetAreRefused) {
  std::vector<std::string> objects = {"\xD1\x01\x02", "\x51k"};
  for (int i = 2; i < 42; ++i) objects.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
  objects.push_back("\x51x");
  const std::string bytes = gxtest::binaryPlist(objects);
  GxDictionary* read = nullptr;
  const std::string log = captureStdout(
      [&] { read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()); });
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->count(), 0u);
  EXPECT_EQ(log, "Gx: gx: property list refused: too many values once shared ones are expanded\n");
}

TEST_F(GxPlistTest, SharedValuesWithinTheBudgetAreReadAtEveryUse) {
  // {"a": {"n": "v"}, "b": {"n": "v"}}: the key "n", the value "v" and the inner dictionary
  // are each written once.
  const std::string bytes =
      gxtest::binaryPlist({"\xD2\x01\x02\x03\x03", "\x51\x61", "\x51\x62", "\xD1\x04\x05", "\x51n", "\x51v"});
  GxDictionary* read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_NE(read, nullptr);
  for (const char* key : {"a", "b"}) {
    auto* inner = dynamic_cast<GxDictionary*>(read->objectForKey(key));
    ASSERT_NE(inner, nullptr) << key;
    EXPECT_EQ(inner->valueForKey("n")->m_string, "v");
  }
}

TEST_F(GxPlistTest, BinaryKeysEndAtTheirFirstZero) {
  // Keys in ASCII with a short and a long length, and in UTF-16; libplist aborts on such keys.
  const std::string bytes = gxtest::binaryPlist({"\xD3\x01\x02\x03\x04\x04\x04", std::string("\x55\x61\x62\0cd", 6),
                                                 std::string("\x5F\x10\x10long\0abcdefghijk", 19),
                                                 std::string("\x63\0x\0\0\0y", 7), "\x51v"});
  GxDictionary* read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->count(), 3u);
  for (const char* key : {"ab", "long", "x"}) {
    ASSERT_NE(read->valueForKey(key), nullptr) << key;
    EXPECT_EQ(read->valueForKey(key)->m_string, "v");
  }
}

TEST_F(GxPlistTest, FailedWriteIsReportedAndKeepsTheOldFile) {
  const std::string path = m_dir.write("keep.plist", "old");
  std::filesystem::create_directory(m_dir.path() + "blocked.plist");
  m_dir.write("blocked.plist/inside", "x");
  std::string log = captureStdout([&] {
    EXPECT_FALSE(m_utils->writeDictionaryToFile(GxDictionary::create(), m_dir.path() + "no/such/dir/x.plist"));
    EXPECT_FALSE(m_utils->writeDictionaryToFile(GxDictionary::create(), m_dir.path() + "blocked.plist"));
  });
  EXPECT_NE(log.find("could not write"), std::string::npos);
  EXPECT_TRUE(gxtest::exists(m_dir.path() + "blocked.plist/inside"));
  EXPECT_EQ(gxtest::readFile(path), "old");
  // A null dictionary writes an empty one.
  EXPECT_TRUE(m_utils->writeDictionaryToFile(nullptr, path));
  EXPECT_NE(gxtest::readFile(path).find("<dict/>"), std::string::npos) << gxtest::readFile(path);
}

TEST_F(GxPlistTest, StringReadsWholeFiles) {
  m_dir.write("text.txt", std::string("ab\0cd", 5));
  GxString* text = GxString::createWithContentsOfFile("text.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->getCString(), "ab");
  captureStdout([] { EXPECT_EQ(GxString::createWithContentsOfFile("missing.txt"), nullptr); });
}

}  // namespace
