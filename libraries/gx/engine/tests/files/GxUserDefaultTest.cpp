/*
 * Values written through the shared settings instance are checked after a round trip through disk,
 * and then the move of old entries out of a legacy XML file is checked. The fixture points both
 * XDG folders at a temporary folder, so the store lives under "data" and the legacy file under
 * "cache". Purging the instance writes what is pending, and the next access loads it again, which
 * is how the tests separate remembered values from saved ones. Legacy entries move into the store
 * key by key, as each is read or overwritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxFilesTestSupport.h"
#include "GxTestSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxUserDefault.h"

namespace {

using gx::GxUserDefault;

// Data and caches folders redirected to a fresh temporary folder.
class GxUserDefaultTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (m_dir.path() + "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_dir.path() + "cache").c_str(), 1);
    // Runs after the variables are set, so the instance created by the test starts with this
    // test's folders.
    GxUserDefault::purgeSharedUserDefault();
  }
  void TearDown() override {
    // Purging writes pending changes, so it must come while the variables still name the temporary
    // folder.
    GxUserDefault::purgeSharedUserDefault();
    gx::GxFileUtils::purgeFileUtils();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
  }

  std::string legacyPath() const { return m_dir.path() + "cache/vorrak/UserDefault.xml"; }
  // Replaces the whole legacy file. The entries go in as raw XML, so a caller can pass empty
  // elements, or an empty string for a root without children.
  void writeLegacy(const std::string& entries) {
    m_dir.write("cache/vorrak/UserDefault.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + entries + "</userDefaultRoot>");
  }
  // Forgets the instance and starts again from what is on disk.
  GxUserDefault* reopen() {
    // The purge saves pending changes first, so a reopen is a full write and read. Tests that
    // carry on afterwards use the returned pointer, not one taken earlier.
    GxUserDefault::purgeSharedUserDefault();
    return GxUserDefault::sharedUserDefault();
  }

  gxtest::TempDir m_dir;
};

TEST_F(GxUserDefaultTest, TypedValuesSurviveFlushAndReload) {
  GxUserDefault* defaults = GxUserDefault::sharedUserDefault();
  // The XML path names only the legacy file; flush() writes to the separate plist checked below.
  EXPECT_EQ(GxUserDefault::getXMLFilePath(), legacyPath());
  defaults->setBoolForKey("sound", true);
  defaults->setIntegerForKey("level", -12);
  defaults->setFloatForKey("volume", 0.1f);
  defaults->setDoubleForKey("ratio", 2.5);
  defaults->setStringForKey("name", "Ærin");
  ASSERT_TRUE(defaults->flush());
  EXPECT_EQ(defaults->getStorePath(), m_dir.path() + "data/vorrak/UserDefaults.plist");

  defaults = reopen();
  EXPECT_TRUE(defaults->getBoolForKey("sound"));
  EXPECT_EQ(defaults->getIntegerForKey("level"), -12);
  // Exact comparison is sound here, because a float widened to double and narrowed again is the
  // same float.
  EXPECT_EQ(defaults->getFloatForKey("volume"), 0.1f);
  EXPECT_EQ(defaults->getDoubleForKey("ratio"), 2.5);
  EXPECT_EQ(defaults->getStringForKey("name"), "Ærin");
  // Numbers read as other types the way a typed store converts them.
  EXPECT_EQ(defaults->getStringForKey("level"), "-12");
  // The fraction is dropped: 2.5 reads as 2.
  EXPECT_EQ(defaults->getIntegerForKey("ratio"), 2);
  EXPECT_EQ(defaults->getStringForKey("sound"), "1");
}

TEST_F(GxUserDefaultTest, AbsentKeysGiveTheDefaults) {
  GxUserDefault* defaults = GxUserDefault::sharedUserDefault();
  EXPECT_EQ(defaults->getStringForKey("absent"), "");
  EXPECT_EQ(defaults->getStringForKey("absent", "fallback"), "fallback");
  EXPECT_EQ(defaults->getIntegerForKey("absent", 7), 7);
  EXPECT_TRUE(defaults->getBoolForKey("absent", true));
  // A null key counts as absent and gives the default.
  EXPECT_EQ(defaults->getDoubleForKey(nullptr, 1.25), 1.25);
}

TEST_F(GxUserDefaultTest, PurgeFlushesPendingChanges) {
  GxUserDefault::sharedUserDefault()->setIntegerForKey("gold", 300);
  // There is no flush() here, so 300 can only come back if the purge inside reopen() saved it.
  EXPECT_EQ(reopen()->getIntegerForKey("gold"), 300);
}

// The store is read at every start, so a damaged one must never stop the program: found by
// fuzzing, a binary store nested 30,000 deep overflowed the stack and one whose arrays share
// their children expanded without bound.
TEST_F(GxUserDefaultTest, DamagedStoreIsIgnoredWithOneLine) {
  // Object 0 is a dictionary with one entry, whose key is object 1 (the string "k") and whose
  // value is object 2. References take two bytes because the object numbers run up to 30000.
  std::vector<std::string> deep = {"\xD1" + gxtest::bigEndian(1, 2) + gxtest::bigEndian(2, 2), "\x51k"};
  // Object i is an array holding only object i + 1, so each lies inside the one before, down to
  // the empty array at index 30000.
  for (uint64_t i = 2; i < 30000; ++i) deep.push_back("\xA1" + gxtest::bigEndian(i + 1, 2));
  deep.push_back(std::string("\xA0", 1));
  std::vector<std::string> shared = {"\xD1\x01\x02", "\x51k"};
  // Objects 2 to 41 are arrays naming the next object twice. Expanding them doubles the count at
  // each of the 40 levels, so the final "x" would appear 2^40 times although the file has only 43
  // objects.
  for (int i = 2; i < 42; ++i) shared.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
  shared.push_back("\x51x");
  struct Row {
    const char* name;
    std::string bytes;
    const char* log;
  } rows[] = {
      {"garbage", "garbage", "is not a valid store, ignored"},
      {"nested deep", gxtest::binaryPlist(deep, 2), "refused: containers nested too deep"},
      {"shared", gxtest::binaryPlist(shared), "refused: too many values"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_dir.write("data/vorrak/UserDefaults.plist", row.bytes);
    // Nothing is pending at this point, as the round before ended with a reopen; otherwise the
    // purge would save over the damaged bytes before they were read.
    const std::string log = gxtest::captureStdout([&] { reopen(); });
    EXPECT_NE(log.find(row.log), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    GxUserDefault* defaults = GxUserDefault::sharedUserDefault();
    // Nothing is taken from the damaged store, so the default comes back. From the second round on
    // this also shows that the 7 saved earlier is gone.
    EXPECT_EQ(defaults->getIntegerForKey("gold", 5), 5);
    // The next save replaces the damaged store with a good one.
    defaults->setIntegerForKey("gold", 7);
    ASSERT_TRUE(defaults->flush());
    EXPECT_EQ(reopen()->getIntegerForKey("gold"), 7);
  }
}

TEST_F(GxUserDefaultTest, LegacyValuesMoveOverOnFirstRead) {
  writeLegacy("<flag>1</flag><music>true</music><gold>42</gold><scale>0.1</scale><hero>Brannoc</hero>");
  GxUserDefault* defaults = reopen();

  // Only the text "true" is true; the value read is stored and the entry leaves the file.
  EXPECT_FALSE(defaults->getBoolForKey("flag", true));
  EXPECT_EQ(gxtest::readFile(legacyPath()).find("<flag>"), std::string::npos);
  EXPECT_TRUE(defaults->getBoolForKey("music"));
  EXPECT_EQ(defaults->getIntegerForKey("gold"), 42);
  // Narrowed to single precision before it is stored.
  EXPECT_EQ(defaults->getFloatForKey("scale"), 0.1f);
  // The double nearest 0.1 differs from 0.1f widened, so this comparison tells whether the value
  // was narrowed.
  EXPECT_EQ(defaults->getDoubleForKey("scale"), static_cast<double>(0.1f));
  EXPECT_EQ(reopen()->getDoubleForKey("scale"), static_cast<double>(0.1f));
  // The default is true, so false shows that the converted value itself was stored.
  EXPECT_FALSE(reopen()->getBoolForKey("flag", true));

  // The last entry gone, the next lookup deletes the file.
  EXPECT_TRUE(gxtest::exists(legacyPath()));
  EXPECT_EQ(GxUserDefault::sharedUserDefault()->getStringForKey("hero"), "Brannoc");
  EXPECT_TRUE(gxtest::exists(legacyPath()));
  GxUserDefault::sharedUserDefault()->getStringForKey("anything");
  EXPECT_FALSE(gxtest::exists(legacyPath()));
  // The legacy file is gone by now, so this value comes from the store.
  EXPECT_EQ(reopen()->getStringForKey("hero"), "Brannoc");
}

TEST_F(GxUserDefaultTest, WritingAKeyDropsItsLegacyEntry) {
  writeLegacy("<gold>42</gold><other>1</other>");
  GxUserDefault* defaults = reopen();
  // Reading a key takes over its legacy value, so an entry left behind could bring 42 back over
  // the 7.
  defaults->setIntegerForKey("gold", 7);
  EXPECT_EQ(gxtest::readFile(legacyPath()).find("gold"), std::string::npos);
  EXPECT_EQ(defaults->getIntegerForKey("gold"), 7);
}

TEST_F(GxUserDefaultTest, EmptyLegacyEntriesAndFiles) {
  writeLegacy("<gold/><other>1</other>");
  GxUserDefault* defaults = reopen();
  defaults->setIntegerForKey("gold", 9);
  EXPECT_EQ(defaults->getIntegerForKey("gold"), 9);

  // Written under a live instance: the next lookup still notices the new file, finds no entries in
  // it and deletes it.
  writeLegacy("");
  EXPECT_EQ(defaults->getIntegerForKey("anything", 3), 3);
  EXPECT_FALSE(gxtest::exists(legacyPath()));

  // An empty file and one without a root element are reported with different messages.
  m_dir.write("cache/vorrak/UserDefault.xml", "");
  const std::string log = gxtest::captureStdout([&] { defaults->getIntegerForKey("x"); });
  EXPECT_NE(log.find("can not read xml file"), std::string::npos) << log;
  m_dir.write("cache/vorrak/UserDefault.xml", "not xml");
  EXPECT_NE(gxtest::captureStdout([&] { defaults->getIntegerForKey("x"); }).find("read root node error"),
            std::string::npos);
}

}  // namespace
