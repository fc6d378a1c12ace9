/*
 * Checks that the GL state cache passes on changes and skips repeats. The usual pattern is to set
 * a state through the cache, change it with a raw GL call, then set the same value through the
 * cache again: if the raw value survives, no GL call was made. Deleting an object through the
 * cache must also drop the remembered name, because GL may hand the same name out again.
 */
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"

namespace {

using GxGLStateCacheTest = gxtest::GxGLTest;

GLint glInt(GLenum what) {
  GLint value = 0;
  glGetIntegerv(what, &value);
  return value;
}

GLint attribEnabled(GLuint index) {
  GLint value = 0;
  glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
  return value;
}

// To see that the cache made no GL call, GL state is changed behind its back first.
TEST_F(GxGLStateCacheTest, BlendOneZeroDisablesBlendingAndRepeatMakesNoCall) {
  gx::glStateBlendFunc(GL_ONE, GL_ZERO);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  glEnable(GL_BLEND);
  gx::glStateBlendFunc(GL_ONE, GL_ZERO);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));

  // A different blend pair has to reach GL, and blending must be on for it.
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_ONE);
  EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GxGLStateCacheTest, TextureUnitTooBigAssertsAndBindsNothing) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // Unit 16 is one past the highest accepted unit here, so the call logs and leaves the binding of
  // the active unit at 0.
  std::string out = gxtest::captureStdout([&] { gx::glStateBindTexture2DN(16, texture); });
  EXPECT_NE(out.find("textureUnit is too big"), std::string::npos);
  EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), 0);

  gx::glStateBindTexture2DN(3, texture);
  EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE3));
  EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
  glBindTexture(GL_TEXTURE_2D, 0);
  gx::glStateBindTexture2DN(3, texture);  // cached: no call
  EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), 0);

  // GL_TEXTURE_BINDING_2D reports the active unit, which was 3 until now, so unit 0 is made active
  // before its binding is tested.
  glActiveTexture(GL_TEXTURE0);
  gx::glStateBindTexture2D(texture);
  gx::glStateDeleteTexture(texture);
  // GL may return the name just deleted. If the cache still held it for unit 0, the next bind
  // would look like a repeat and be skipped.
  GLuint again = 0;
  glGenTextures(1, &again);
  gx::glStateBindTexture2D(again);  // unit 0 was forgotten, so this reaches GL
  EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(again));
  gx::glStateDeleteTexture(again);
}

TEST_F(GxGLStateCacheTest, VertexAttribsChangeOnlyWhatDiffers) {
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);
  EXPECT_EQ(attribEnabled(0), 1);
  EXPECT_EQ(attribEnabled(1), 1);
  EXPECT_EQ(attribEnabled(2), 1);
  glDisableVertexAttribArray(0);  // behind the cache's back
  // Going from position, colour and texture to position alone turns off arrays 1 and 2. Array 0 is
  // in both sets, so the cache has no reason to touch it and the raw disable stays.
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_Position);
  EXPECT_EQ(attribEnabled(0), 0);  // array 0 left alone
  EXPECT_EQ(attribEnabled(1), 0);
  EXPECT_EQ(attribEnabled(2), 0);
}

TEST_F(GxGLStateCacheTest, ProgramIsSwitchedOnceAndForgottenWhenDeleted) {
  gx::GxGLProgram* program = new gx::GxGLProgram();
  ASSERT_TRUE(program->initWithVertexShaderByteArray("void main() { gl_Position = vec4(0.0); }",
                                                     "void main() { gl_FragColor = vec4(1.0); }"));
  ASSERT_TRUE(program->link());
  // Kept in a local because the raw GL checks compare against the name itself.
  const GLuint name = program->getProgram();
  gx::glStateUseProgram(name);
  EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), static_cast<GLint>(name));
  glUseProgram(0);
  gx::glStateUseProgram(name);  // cached: no call
  EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), 0);
  program->release();  // deletes through the cache, which forgets it
  glUseProgram(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
