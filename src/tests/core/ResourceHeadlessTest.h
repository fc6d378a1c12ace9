#ifndef VORRAK_TESTS_CORE_RESOURCEHEADLESSTEST_H
#define VORRAK_TESTS_CORE_RESOURCEHEADLESSTEST_H

#include "GxHeadlessTest.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "textures/GxTextureCache.h"

namespace vorrak::test {

/// The headless engine reading the game's built resources (shaders, pictures, skeletons); the
/// caches made from them go at tear-down.
class ResourceHeadlessTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    gxtest::GxHeadlessTest::SetUp();
  }
  void TearDown() override {
    ResourceManager::purgeInstance();
    gxtest::GxHeadlessTest::TearDown();
    gx::GxTextureCache::purgeSharedTextureCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
};

}  // namespace vorrak::test

#endif
