/*
 * Checks the shared cache of builtin shader programs: that its programs link, that lookups by name
 * return one stable object, and that purging drops the cache's hold on them. The first call to
 * sharedShaderCache() after a purge builds the cache anew, so the fixture purges after each test
 * to keep programs from carrying over to the next one.
 */
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"

namespace {

class GxShaderCacheTest : public gxtest::GxGLTest {
 protected:
  void TearDown() override {
    gx::GxShaderCache::purgeSharedShaderCache();
    gxtest::GxGLTest::TearDown();
  }
};

TEST_F(GxShaderCacheTest, EveryBuiltinProgramCompilesAndLinks) {
  const char* names[] = {
      "ShaderPositionTextureColor", "ShaderPositionTextureColorAlphaTest", "ShaderPositionColor",
      "ShaderPositionTexture",      "ShaderPositionTexture_uColor",        "ShaderPositionTextureA8Color",
      "ShaderPosition_uColor",      "ShaderPositionLengthTextureColor",    "Shader_ControlSwitch"};
  // The first access happens inside the capture, so compile or link errors logged while the cache
  // is built end up in out.
  std::string out = gxtest::captureStdout([] { gx::GxShaderCache::sharedShaderCache(); });
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    gx::GxGLProgram* program = gx::GxShaderCache::sharedShaderCache()->programForKey(name);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->getProgram(), 0u);
    // A linked program no longer needs its shader stages, so both stage names are expected to be 0
    // while the program name is not.
    EXPECT_EQ(program->getVertexShader(), 0u);
    EXPECT_EQ(program->getFragmentShader(), 0u);
    EXPECT_NE(program->getUniformLocation(gx::kGxUniformMVPMatrix), -1);
    EXPECT_FALSE(program->usesTime());
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxShaderCacheTest, SameObjectUntilPurgedAndUnknownNameIsNull) {
  gx::GxGLProgram* first = gx::GxShaderCache::sharedShaderCache()->programForKey("ShaderPositionColor");
  EXPECT_EQ(gx::GxShaderCache::sharedShaderCache()->programForKey("ShaderPositionColor"), first);
  EXPECT_EQ(gx::GxShaderCache::sharedShaderCache()->programForKey("NoSuchShader"), nullptr);
  // This extra reference keeps the program, and its GL name, alive through the purge. The
  // release() at the end balances it.
  first->retain();  // a node holding the program outlives the cache
  gx::GxShaderCache::purgeSharedShaderCache();
  EXPECT_NE(first->getProgram(), 0u);
  first->release();
}

TEST_F(GxShaderCacheTest, TypeAboveEightIsLoggedAndLeavesTheProgramEmpty) {
  gx::GxGLProgram* program = new gx::GxGLProgram();
  // Type 9 is one above the highest known type. The program object stays valid but gets no GL
  // program, so it still has to be released.
  std::string out =
      gxtest::captureStdout([&] { gx::GxShaderCache::sharedShaderCache()->loadDefaultShader(program, 9); });
  EXPECT_NE(out.find("loadDefaultShader:304, error shader type"), std::string::npos);
  EXPECT_EQ(program->getProgram(), 0u);
  program->release();
}

}  // namespace
