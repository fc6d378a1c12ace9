/*
 * Reads the shared configuration before and after gatherGPUInfo() has asked the GL context for its
 * limits, then checks how a value of one kind is read as another. Keys starting with gx. are there
 * from the start, while the gl. ones need the gathering and a current context.
 */
#include "GxConfiguration.h"
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"

namespace {

class GxConfigurationTest : public gxtest::GxGLTest {
 protected:
  void TearDown() override {
    // The instance is shared, so gathered values would otherwise show up in the next test's check
    // for ungathered ones.
    gx::GxConfiguration::purgeConfiguration();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    gxtest::GxGLTest::TearDown();
  }
};

TEST_F(GxConfigurationTest, EngineValuesBeforeAndGPUValuesAfterGathering) {
  gx::GxConfiguration* config = gx::GxConfiguration::sharedConfiguration();
  EXPECT_STREQ(config->getCString("gx.version"), "gx 1.0");
  EXPECT_TRUE(config->getBool("gx.compiled_with_gl_state_cache"));
  EXPECT_FALSE(config->getBool("gl.supports_NPOT", false));
  EXPECT_EQ(config->getNumber("gx.fps", 60), 60);
  EXPECT_EQ(config->getMaxTextureSize(), 0);

  config->gatherGPUInfo();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(config->getBool("gl.supports_NPOT", false));
  EXPECT_GT(config->getMaxTextureSize(), 0);
  EXPECT_EQ(config->getNumber("gl.max_texture_size"), config->getMaxTextureSize());
  EXPECT_GE(config->getNumber("gl.max_samples_allowed", -1), 0);
  EXPECT_NE(std::string(config->getCString("gl.renderer", "")), "");
  EXPECT_TRUE(config->checkForGLExtension("GL_OES_vertex_array_object"));
  // The lookup also accepts part of a name: "vertex_array_object" is found inside
  // "GL_OES_vertex_array_object".
  EXPECT_EQ(config->supportsShareableVAO(), config->checkForGLExtension("vertex_array_object"));
  EXPECT_FALSE(config->checkForGLExtension("GL_NO_such_extension"));
  std::string dump = gxtest::captureStdout([&] { config->dumpInfo(); });
  EXPECT_NE(dump.find("gl.max_texture_size"), std::string::npos);
}

TEST_F(GxConfigurationTest, ValueOfAnotherKindGivesDefaultWithAssertion) {
  gx::GxConfiguration* config = gx::GxConfiguration::sharedConfiguration();
  std::string out = gxtest::captureStdout([&] {
    EXPECT_STREQ(config->getCString("gx.compiled_with_profiler", "dflt"), "dflt");
    // A boolean read as a number does not turn into 0 or 1; the default comes back.
    EXPECT_EQ(config->getNumber("gx.compiled_with_profiler", 7), 7);
  });
  EXPECT_NE(out.find("Key found, but from different type"), std::string::npos);
  // "gx 1.0" does not start with a digit and reads as 0, not as the default 3.
  EXPECT_EQ(config->getNumber("gx.version", 3), 0);  // a string reads as a number
  EXPECT_TRUE(config->getBool("gx.version", false));
}

}  // namespace
