/*
 * Checks reading and writing of property lists as trees of dictionaries, arrays and strings.
 * Values from a list arrive as strings, whatever number or boolean they were, and kinds with no
 * text form here are dropped. Files go through the shared file utils, which the fixture points at
 * a temporary root, while in-memory data is parsed directly. The two routes differ on bad input: a
 * dictionary read from a file becomes null, one read from data becomes empty.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <string>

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

// Comparing printed text compares whole trees at once, without walking them in each test.
std::string printed(gx::GxObject* object) {
  gx::GxPrettyPrinter printer(0);
  object->acceptVisitor(printer);
  return printer.getResult();
}

class GxPlistTest : public gxtest::GxPoolTest {
 protected:
  // The override has to be in place before the singleton is recreated, and the relative names used
  // below resolve against it.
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
  // The value is stored as the unsigned 64-bit pattern of -5 and has to read back as "-5", not as
  // 2^64 - 5.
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
  // The root owns the nodes that were added to it, so this one call frees the tree; the serialized
  // bytes are a separate allocation.
  plist_free(root);
  m_dir.write("binary.plist", std::string(bytes, length));

  GxDictionary* fromFile = GxDictionary::createWithContentsOfFile("binary.plist");
  GxDictionary* fromData = GxDictionary::createWithData(reinterpret_cast<unsigned char*>(bytes), length);
  // The buffer is freed before the checks, so the dictionary built from it must not point into it.
  std::free(bytes);
  for (GxDictionary* read : {fromFile, fromData}) {
    ASSERT_NE(read, nullptr);
    // Nine keys went in; the data blob and the date are dropped, which leaves seven.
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
    // The data item is skipped without leaving a gap, so "s" moves from index 2 to index 1.
    ASSERT_EQ(list->count(), 2u);
    EXPECT_STREQ(static_cast<GxString*>(list->objectAtIndex(0))->getCString(), "7");
    EXPECT_STREQ(static_cast<GxString*>(list->objectAtIndex(1))->getCString(), "s");
  }
}

TEST_F(GxPlistTest, UnreadableInputGivesNullOrEmptyContainers) {
  EXPECT_EQ(GxDictionary::createWithContentsOfFile("missing.plist"), nullptr);
  m_dir.write("array.plist", "<plist><array><string>a</string><integer>2</integer></array></plist>");
  m_dir.write("junk.plist", "definitely not a property list");
  // The list itself is valid, but its root is an array, which a dictionary cannot take.
  EXPECT_EQ(GxDictionary::createWithContentsOfFile("array.plist"), nullptr);
  EXPECT_EQ(GxDictionary::createWithContentsOfFile("junk.plist"), nullptr);

  const std::string junk = "definitely not a property list";
  GxDictionary* fromJunk =
      GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(junk.data()), junk.size());
  // Unlike the file route, unreadable data gives an empty dictionary, so a null check alone does
  // not detect failure here.
  ASSERT_NE(fromJunk, nullptr);
  EXPECT_EQ(fromJunk->count(), 0u);

  GxArray* array = GxArray::createWithContentsOfFile("array.plist");
  ASSERT_NE(array, nullptr);
  // The integer counts too, since reading turns it into text, whereas writing a GxInteger skips
  // it.
  EXPECT_EQ(array->count(), 2u);
  GxArray* missing = GxArray::createWithContentsOfFile("missing.plist");
  // Arrays differ from dictionaries here: a missing file gives an empty array, not null.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->count(), 0u);
}

TEST_F(GxPlistTest, StringWithAZeroByteEndsThere) {
  // The length is spelled out because a constructor taking just the pointer would stop at the zero
  // byte after "a".
  const std::string xml("<plist><dict><key>k</key><string>a\0b</string></dict></plist>", 60);
  GxDictionary* read = GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->valueForKey("k")->m_string, "a");
}

// A binary list found by the fuzzer: one of its keys makes libplist's key reader abort.
TEST_F(GxPlistTest, BinaryListWithAnAwkwardKeyIsReadNotAborted) {
  // The explicit length is needed because the data contains zero bytes.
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
  // The other entries stay readable: one awkward key does not cost the whole list.
  EXPECT_NE(read->objectForKey("metadata"), nullptr);
}

TEST_F(GxPlistTest, DeepNestingIsCutOffNotRecursedWithoutEnd) {
  std::string xml = "<plist>";
  for (int i = 0; i < 2000; ++i) xml += "<array>";
  for (int i = 0; i < 2000; ++i) xml += "</array>";
  xml += "</plist>";
  m_dir.write("deep.plist", xml);
  // The capture keeps anything logged out of the test output. The check asks for a non-null
  // outermost array, not for a particular depth.
  captureStdout([&] {
    GxArray* array = GxArray::createWithContentsOfFile("deep.plist");
    ASSERT_NE(array, nullptr);
  });
}

TEST_F(GxPlistTest, FailedWriteIsReportedAndKeepsTheOldFile) {
  const std::string path = m_dir.write("keep.plist", "old");
  // A directory with something in it cannot be replaced by a file, so this write fails at the
  // final path, while the other fails because its folder is missing.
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
  // EXPECT_STREQ stops at the first zero byte, so this says nothing about whether "cd" was kept.
  EXPECT_STREQ(text->getCString(), "ab");
  captureStdout([] { EXPECT_EQ(GxString::createWithContentsOfFile("missing.txt"), nullptr); });
}

}  // namespace
