/*
 * Tests how a configuration key leads to a feature's name and from there to the values in that
 * feature's dictionary. Property lists built as text are loaded into a fresh Configuration for
 * each test, with an optional project.configuration part that changes the mapping. The last test
 * goes through the shared instance and a real file instead.
 */
#include <string>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxDictionary.h"
#include "files/GxFileUtils.h"
#include "framework/core/Configuration.h"

namespace {

using zqutil::Configuration;

// The body holds only key and value pairs; the outer dictionary is added here.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

gx::GxDictionary* dictionaryOf(const std::string& text) {
  return gx::GxDictionary::createWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

const std::string kFeatures =
    "<key>ads.admob</key><dict><key>id</key><string>admob-id</string></dict>"
    "<key>ads.other</key><dict><key>id</key><string>other-id</string></dict>"
    "<key>facebook.button</key><dict><key>url</key><string>https://facebook.example/vorrak</string>"
    "<key>count</key><integer>3</integer><key>nested</key><dict/></dict>"
    "<key>raw.feature</key><dict><key>url</key><string>raw-url</string></dict>";

class ConfigurationTest : public gxtest::GxPoolTest {
 protected:
  // An empty argument loads the features alone, with the built-in mapping unchanged.
  void load(const std::string& projectConfiguration) {
    config.load(dictionaryOf(plist(kFeatures + projectConfiguration)));
  }
  Configuration config;
};

TEST_F(ConfigurationTest, ProjectConfigurationRepointsAFeature) {
  load("<key>project.configuration</key><dict><key>config.key.ads</key><string>ads.other</string></dict>");
  EXPECT_EQ(config.getFeatureName("config.key.ads"), "ads.other");
  EXPECT_EQ(config.getFeatureValue("config.key.ads", "id"), "other-id");
  // A key that the project part does not mention keeps its built-in name, even though no
  // dictionary called rateme is loaded.
  EXPECT_EQ(config.getFeatureName("config.key.rateme"), "rateme");
}

TEST_F(ConfigurationTest, RemapsThatAreNoStringsAreIgnored) {
  // A dictionary and an array stand where a feature name is expected; both keys have to stay on
  // their built-in features.
  load(
      "<key>project.configuration</key><dict>"
      "<key>config.key.facebook</key><dict><key>a</key><string>b</string></dict>"
      "<key>config.key.ads</key><array><string>ads.other</string></array></dict>");
  EXPECT_EQ(config.getFeatureName("config.key.ads"), "ads.admob");
  EXPECT_EQ(config.getFeatureValue("config.key.ads", "id"), "admob-id");
  EXPECT_EQ(config.getFeatureName("config.key.facebook"), "facebook.button");
}

TEST_F(ConfigurationTest, ValuesAreStringsOfTheFeatureDictionary) {
  load("");
  EXPECT_EQ(config.getFeatureValue("config.key.facebook", "url"), "https://facebook.example/vorrak");
  EXPECT_EQ(config.getFeatureValue("config.key.facebook", "missing"), "");
  // The key exists but holds a dictionary, which reads as empty text just like a missing one.
  EXPECT_EQ(config.getFeatureValue("config.key.facebook", "nested"), "");
  EXPECT_EQ(config.getFeatureValue("config.key.youtube", "url"), "");  // no such dictionary
  // A null key or field name is allowed and gives empty text.
  EXPECT_EQ(config.getFeatureValue(nullptr, "url"), "");
  EXPECT_EQ(config.getFeatureValue("config.key.facebook", nullptr), "");
}

TEST_F(ConfigurationTest, UnregisteredKeysWarnAndReadTheirRawName) {
  load("");
  // Asking for the name of a key without a mapping gives empty text; only reading a value falls
  // back to the key itself.
  EXPECT_EQ(config.getFeatureName(Configuration::kInterstitialManagerKey), "");
  std::string value;
  // The key is taken as the dictionary's own name, so the value is found, but with a warning on
  // standard output.
  const std::string log = gxtest::captureStdout([&] { value = config.getFeatureValue("raw.feature", "url"); });
  EXPECT_EQ(value, "raw-url");
  EXPECT_EQ(log,
            "Gx: Warning feature raw.feature has not been added to the mapping table, you should have used "
            "addCustomFeature().\nTrying with raw key value.\n\n");
  // Once registered, the same key leads to the other dictionary, so the mapping goes before the
  // raw name.
  config.addCustomFeature("raw.feature", "facebook.button");
  EXPECT_EQ(config.getFeatureValue("raw.feature", "url"), "https://facebook.example/vorrak");
  // A null on either side registers nothing, which is why "y" has no name afterwards.
  config.addCustomFeature(nullptr, "x");
  config.addCustomFeature("y", nullptr);
  EXPECT_EQ(config.getFeatureName("y"), "");
}

TEST_F(ConfigurationTest, WithoutAFileEveryFeatureIsAbsent) {
  // Unlike a file without a project part, no file at all leaves even the built-in keys without a
  // name.
  config.load(nullptr);
  EXPECT_EQ(config.getFeatureName("config.key.ads"), "");
  EXPECT_EQ(config.getFeatureDictionary("config.key.ads"), nullptr);
  EXPECT_EQ(config.getFeatureValue("config.key.ads", "id"), "");
}

TEST_F(ConfigurationTest, TheInstanceReadsConfigPlistFromTheResources) {
  gxtest::TempDir folder;
  folder.write("config.plist", plist(kFeatures));
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  files->addSearchPath(folder.path().c_str());
  // Drops remembered file lookups, so config.plist is searched for again with the new folder
  // included.
  files->purgeCachedEntries();
  Configuration* instance = Configuration::getInstance();
  EXPECT_EQ(Configuration::getInstance(), instance);
  EXPECT_EQ(instance->getFeatureValue("config.key.ads", "id"), "admob-id");
  // The instance is shared by the process; without this, later tests would see the values of this
  // folder.
  Configuration::purgeInstance();
  files->removeSearchPath(folder.path().c_str());
  files->purgeCachedEntries();
}

}  // namespace
