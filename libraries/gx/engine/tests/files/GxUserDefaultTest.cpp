#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
    GxUserDefault::purgeSharedUserDefault();
  }
  void TearDown() override {
    GxUserDefault::purgeSharedUserDefault();
    gx::GxFileUtils::purgeFileUtils();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
  }

  std::string legacyPath() const { return m_dir.path() + "cache/vorrak/UserDefault.xml"; }
  void writeLegacy(const std::string& entries) {
    m_dir.write("cache/vorrak/UserDefault.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + entries + "</userDefaultRoot>");
  }
  // Forgets the instance and starts again from what is on disk.
  GxUserDefault* reopen() {
    GxUserDefault::purgeSharedUserDefault();
    return GxUserDefault::sharedUserDefault();
  }

  gxtest::TempDir m_dir;
};

TEST_F(GxUserDefaultTest, TypedValuesSurviveFlushAndReload) {
  GxUserDefault* defaults = GxUserDefault::sharedUserDefault();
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
  EXPECT_EQ(defaults->getFloatForKey("volume"), 0.1f);
  EXPECT_EQ(defaults->getDoubleForKey("ratio"), 2.5);
  EXPECT_EQ(defaults->getStringForKey("name"), "Ærin");
  // Numbers read as other types the way a typed store converts them.
  EXPECT_EQ(defaults->getStringForKey("level"), "-12");
  EXPECT_EQ(defaults->getIntegerForKey("ratio"), 2);
  EXPECT_EQ(defaults->getStringForKey("sound"), "1");
}

TEST_F(GxUserDefaultTest, AbsentKeysGiveTheDefaults) {
  GxUserDefault* defaults = GxUserDefault::sharedUserDefault();
  EXPECT_EQ(defaults->getStringForKey("absent"), "");
  EXPECT_EQ(defaults->getStringForKey("absent", "fallback"), "fallback");
  EXPECT_EQ(defaults->getIntegerForKey("absent", 7), 7);
  EXPECT_TRUE(defaults->getBoolForKey("absent", true));
  EXPECT_EQ(defaults->getDoubleForKey(nullptr, 1.25), 1.25);
}

TEST_F(GxUserDefaultTest, PurgeFlushesPendingChanges) {
  GxUserDefault::sharedUserDefault()->setIntegerForKey("gold", 300);
  EXPECT_EQ(reopen()->getIntegerForKey("gold"), 300);
}

TEST_F(GxUserDefaultTest, CorruptStoreIsIgnoredWithOneLine) {
  m_dir.write("data/vorrak/UserDefaults.plist", "garbage");
  const std::string log = gxtest::captureStdout([&] { reopen(); });
  EXPECT_NE(log.find("is not a valid store, ignored"), std::string::npos) << log;
  EXPECT_EQ(GxUserDefault::sharedUserDefault()->getIntegerForKey("gold", 5), 5);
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
  EXPECT_EQ(defaults->getDoubleForKey("scale"), static_cast<double>(0.1f));
  EXPECT_EQ(reopen()->getDoubleForKey("scale"), static_cast<double>(0.1f));
  EXPECT_FALSE(reopen()->getBoolForKey("flag", true));

  // The last entry gone, the next lookup deletes the file.
  EXPECT_TRUE(gxtest::exists(legacyPath()));
  EXPECT_EQ(GxUserDefault::sharedUserDefault()->getStringForKey("hero"), "Brannoc");
  EXPECT_TRUE(gxtest::exists(legacyPath()));
  GxUserDefault::sharedUserDefault()->getStringForKey("anything");
  EXPECT_FALSE(gxtest::exists(legacyPath()));
  EXPECT_EQ(reopen()->getStringForKey("hero"), "Brannoc");
}

TEST_F(GxUserDefaultTest, WritingAKeyDropsItsLegacyEntry) {
  writeLegacy("<gold>42</gold><other>1</other>");
  GxUserDefault* defaults = reopen();
  defaults->setIntegerForKey("gold", 7);
  EXPECT_EQ(gxtest::readFile(legacyPath()).find("gold"), std::string::npos);
  EXPECT_EQ(defaults->getIntegerForKey("gold"), 7);
}

TEST_F(GxUserDefaultTest, EmptyLegacyEntriesAndFiles) {
  writeLegacy("<gold/><other>1</other>");
  GxUserDefault* defaults = reopen();
  defaults->setIntegerForKey("gold", 9);
  EXPECT_EQ(defaults->getIntegerForKey("gold"), 9);

  writeLegacy("");
  EXPECT_EQ(defaults->getIntegerForKey("anything", 3), 3);
  EXPECT_FALSE(gxtest::exists(legacyPath()));

  m_dir.write("cache/vorrak/UserDefault.xml", "");
  const std::string log = gxtest::captureStdout([&] { defaults->getIntegerForKey("x"); });
  EXPECT_NE(log.find("can not read xml file"), std::string::npos) << log;
  m_dir.write("cache/vorrak/UserDefault.xml", "not xml");
  EXPECT_NE(gxtest::captureStdout([&] { defaults->getIntegerForKey("x"); }).find("read root node error"),
            std::string::npos);
}

}  // namespace
