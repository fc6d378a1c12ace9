#ifndef VORRAK_TESTS_WORLDMAP_WORLDMAPTESTSUPPORT_H
#define VORRAK_TESTS_WORLDMAP_WORLDMAPTESTSUPPORT_H

#include <string>

#include "../data/ProfileTestSupport.h"
#include "battle/FixedLocationData.h"
#include "files/GxFileUtils.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldmapXMLparser.h"

namespace vorrak::test {

/// A profile sandbox whose resources are files the test writes (or, when asked, the build's
/// resources: the authored map, its icons, tables and rules), with the world-map model, the
/// generated-map lists, the fixed locations and the icon list empty before and after.
class WorldMapTest : public ProfileTest {
 protected:
  static constexpr const char* kBuiltResources = VORRAK_RESOURCE_DIR "/";

  void SetUp() override {
    ProfileTest::SetUp();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(m_resources.c_str());
    resetWorldMap();
  }
  void TearDown() override {
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->removeSearchPath(m_resources.c_str());
    files->removeSearchPath(kBuiltResources);
    files->purgeCachedEntries();
    resetWorldMap();
    ProfileTest::TearDown();
  }

  static void resetWorldMap() {
    WorldMapData::purgeInstance();
    GeneratedMapDataCache::clear();
    WorldmapXMLparser::readIconTable("");
    FixedLocationData::loadAll();
  }

  /// Writes a resource file, e.g. "data/worldmap.tmx".
  void writeResource(const std::string& path, const std::string& text) {
    m_folder.write("resources/" + path, text);
    gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  /// From now on the build's resources are searched too, after the test's own files.
  static void useBuiltResources() {
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    files->addSearchPath(kBuiltResources);
    files->purgeCachedEntries();
  }

  const std::string m_resources = m_folder.file("resources/");
};

}  // namespace vorrak::test

#endif
