/*
 * Checks which texture a particle system ends up with and how it affects blending, for the preset
 * effects and for systems loaded from property lists. The built-in picture doubles as test data:
 * it is written out as a file or deflated and base64-encoded into a list, so a successful load is
 * recognised by its width of 32. The fixture empties the shared texture cache around each test, so
 * the textures found there come from the test itself. Tests that create a system unschedule it at
 * the end, because the scheduler otherwise keeps holding it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "particle_nodes/GxParticleBuiltinTexture.h"
#include "particle_nodes/GxParticleExamples.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

using gx::GxParticleSystem;

namespace {

// The texture cache outlives a test; each starts and ends without textures.
class GxParticleTextureTest : public gxtest::GxHeadlessTest {
 protected:
  // The purge encloses the base fixture on both sides: before its set-up here and after its
  // tear-down below.
  void SetUp() override {
    gx::GxTextureCache::purgeSharedTextureCache();
    gxtest::GxHeadlessTest::SetUp();
  }
  void TearDown() override {
    gxtest::GxHeadlessTest::TearDown();
    gx::GxTextureCache::purgeSharedTextureCache();
  }
};

std::string builtinPng() {
  // The length is passed explicitly because PNG data contains zero bytes; a string built from the
  // pointer alone would end at the first one.
  return std::string(reinterpret_cast<const char*>(gx::kGxParticleBuiltinTexturePng),
                     gx::kGxParticleBuiltinTexturePngLength);
}

std::string plistParticleTexture(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Leaves out the document type declaration, so loading must work without it. Values are not
  // escaped.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  for (const auto& [key, value] : entries) xml += "<key>" + key + "</key><string>" + value + "</string>\n";
  return xml + "</dict></plist>\n";
}

// Comparing pointers shows that the second preset reuses the cached texture instead of decoding
// the picture again.
TEST_F(GxParticleTextureTest, PresetsShareTheBuiltInPicture) {
  GxParticleSystem* fire = gx::GxParticleFire::create();
  GxParticleSystem* snow = gx::GxParticleSnow::create();
  ASSERT_NE(fire->getTexture(), nullptr);
  EXPECT_EQ(fire->getTexture(), snow->getTexture());
  EXPECT_EQ(gx::GxTextureCache::sharedTextureCache()->textureForKey("__firePngData"), fire->getTexture());
  EXPECT_EQ(fire->getTexture()->getPixelsWide(), 32u);
  EXPECT_EQ(fire->getTexture()->getPixelsHigh(), 32u);
  fire->unscheduleUpdate();
  snow->unscheduleUpdate();
}

// Fire and sun are both additive on the same kind of texture and still differ in whether opacity
// modifies the colour, so that flag can't be derived from the final blend function. It depends on
// the order in which a preset sets texture and blending. The premultiplied alpha is asserted first
// because the expectations after it rest on it.
TEST_F(GxParticleTextureTest, BlendingOrderDecidesWhetherAlphaModifiesTheColours) {
  GxParticleSystem* fire = gx::GxParticleFire::create();
  GxParticleSystem* sun = gx::GxParticleSun::create();
  GxParticleSystem* smoke = gx::GxParticleSmoke::create();
  ASSERT_TRUE(fire->getTexture()->hasPremultipliedAlpha());
  EXPECT_TRUE(fire->isBlendAdditive());
  EXPECT_TRUE(fire->isOpacityModifyRGB());
  EXPECT_TRUE(sun->isBlendAdditive());
  EXPECT_FALSE(sun->isOpacityModifyRGB());
  EXPECT_FALSE(smoke->isBlendAdditive());
  EXPECT_TRUE(smoke->isOpacityModifyRGB());
  EXPECT_EQ(smoke->getBlendFunc().src, 1u);
  EXPECT_EQ(smoke->getBlendFunc().dst, 0x0303u);
  for (GxParticleSystem* s : {fire, sun, smoke}) s->unscheduleUpdate();
}

TEST_F(GxParticleTextureTest, PropertyListTextureByNameOrEmbedded) {
  gxtest::TempDir dir;
  dir.write("fx/glow.png", builtinPng());
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
  } rows[] = {
      {"file beside the list", {{"textureFileName", "art/glow.png"}}},
      {"embedded gzip",
       {{"textureFileName", "missing.png"},
        {"textureImageData", gxtest::base64Encode(gxtest::deflateBytes(builtinPng(), 31))}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy, because the row is const and the common keys are appended.
    auto keys = row.keys;
    keys.push_back({"maxParticles", "8"});
    keys.push_back({"particleLifespan", "1"});
    const std::string path = dir.write("fx/system.plist", plistParticleTexture(keys));
    GxParticleSystem* system = nullptr;
    const std::string out = gxtest::captureStdout([&] { system = GxParticleSystem::create(path.c_str()); });
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 32u);
    EXPECT_EQ(out.find("error loading the texture"), std::string::npos) << out;
    system->unscheduleUpdate();
  }
}

// The data passes both base64 and inflating and fails at the last stage, when the bytes are read
// as an image. The load then returns null.
TEST_F(GxParticleTextureTest, EmbeddedBytesThatAreNoPictureFailTheLoad) {
  gxtest::TempDir dir;
  const std::string path = dir.write(
      "bad.plist", plistParticleTexture({{"maxParticles", "8"},
                          {"particleLifespan", "1"},
                          {"textureImageData", gxtest::base64Encode(gxtest::deflateBytes("no picture in here", 15))}}));
  GxParticleSystem* system = nullptr;
  const std::string out = gxtest::captureStdout([&] { system = GxParticleSystem::create(path.c_str()); });
  EXPECT_EQ(system, nullptr);
  EXPECT_NE(out.find("Assert failed: GxParticleSystem: error init image with Data"), std::string::npos) << out;
}

}  // namespace
