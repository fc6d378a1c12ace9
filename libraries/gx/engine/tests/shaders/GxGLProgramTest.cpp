/*
 * Links small shader programs on a GL context and reads uniforms back from GL to check what the
 * program wrapper really sent. The success tests go through build(), which returns a linked
 * program that the test must release, and then call use() before setting uniforms, since glUniform
 * calls act on the program in use. The failure tests run the compile or link step by hand with
 * stdout captured, and check both the logged text and the GL names left at 0.
 */
#include "GxGLTest.h"
#include "GxTestSupport.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxProgramClock.h"

namespace {

// GX_MVPMatrix is used without a declaration, so these sources compile only if
// initWithVertexShaderByteArray supplies one.
const char* const kVert = R"(
attribute vec4 a_position;
void main() { gl_Position = GX_MVPMatrix * a_position; }
)";
const char* const kFrag = R"(
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
)";
// Each time builtin feeds the output colour because GL may drop a uniform that the shader does not
// use, and its location would then be -1.
const char* const kTimeFrag = R"(
void main() { gl_FragColor = vec4(GX_Time.x, GX_SinTime.w, GX_Random01.x, 1.0); }
)";

class GxGLProgramTest : public gxtest::GxGLTest {
 protected:
  // The order matters: GL applies attribute bindings at link time, so addAttribute has to come
  // before link(), and uniform locations exist only after a successful link. The caller owns the
  // returned reference.
  gx::GxGLProgram* build(const char* vert, const char* frag) {
    gx::GxGLProgram* program = new gx::GxGLProgram();
    EXPECT_TRUE(program->initWithVertexShaderByteArray(vert, frag));
    program->addAttribute(gx::kGxAttributeNamePosition, gx::kGxVertexAttrib_Position);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    return program;
  }
  static std::array<float, 4> colorOf(gx::GxGLProgram* program, GLint location) {
    std::array<float, 4> value{};
    glGetUniformfv(program->getProgram(), location, value.data());
    return value;
  }
};

TEST_F(GxGLProgramTest, SameValueIsSentOnce) {
  gx::GxGLProgram* program = build(kVert, kFrag);
  program->use();
  GLint location = program->getUniformLocationForName("u_color");
  ASSERT_NE(location, -1);
  program->setUniformLocationWith4f(location, 1, 0, 0, 1);
  EXPECT_EQ(colorOf(program, location)[0], 1.0f);
  glUniform4f(location, 0, 0, 0, 0);  // behind the cache's back
  program->setUniformLocationWith4f(location, 1, 0, 0, 1);
  // Still 0, the value written directly to GL, so the second identical set was skipped. The 0.5
  // below differs from the remembered 1 and gets through.
  EXPECT_EQ(colorOf(program, location)[0], 0.0f);
  program->setUniformLocationWith4f(location, 0.5f, 0, 0, 1);
  EXPECT_EQ(colorOf(program, location)[0], 0.5f);
  program->setUniformLocationWith1f(-1, 3.0f);  // ignored, nothing stored
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  program->release();
}

// The order of multiplication shows in element 12, the x translation of a column-major matrix:
// scale times translate gives 2 * 3 = 6, while the reverse order would leave it at 3.
TEST_F(GxGLProgramTest, BuiltinsLoadProjectionTimesModelView) {
  gx::GxGLProgram* program = build(kVert, kFrag);
  gx::mxGLMatrixMode(gx::GX_PROJECTION);
  gx::mxGLLoadIdentity();
  gx::mxGLScalef(2, 2, 1);
  gx::mxGLMatrixMode(gx::GX_MODELVIEW);
  gx::mxGLLoadIdentity();
  gx::mxGLTranslatef(3, 0, 0);
  program->use();
  program->setUniformsForBuiltins();
  float mvp[16] = {};
  glGetUniformfv(program->getProgram(), program->getUniformLocation(gx::kGxUniformMVPMatrix), mvp);
  EXPECT_FLOAT_EQ(mvp[0], 2.0f);
  EXPECT_FLOAT_EQ(mvp[12], 6.0f);
  EXPECT_FALSE(program->usesTime());
  program->release();
}

TEST_F(GxGLProgramTest, TimeUniformsFollowTheProgramClock) {
  // A clock fixed at 2 seconds makes the time vector predictable: x is t / 10 = 0.2, y is t = 2
  // and w is 4t = 8. The random uniform can only be checked for its range, 0 up to but not
  // including 1.
  gx::gxSetProgramClock([] { return 2.0; });
  gx::GxGLProgram* program = build(kVert, kTimeFrag);
  EXPECT_TRUE(program->usesTime());
  program->use();
  program->setUniformsForBuiltins();
  float time[4] = {};
  glGetUniformfv(program->getProgram(), program->getUniformLocation(gx::kGxUniformTime), time);
  EXPECT_FLOAT_EQ(time[0], 0.2f);
  EXPECT_FLOAT_EQ(time[1], 2.0f);
  EXPECT_FLOAT_EQ(time[3], 8.0f);
  float random[4] = {};
  glGetUniformfv(program->getProgram(), program->getUniformLocation(gx::kGxUniformRandom01), random);
  EXPECT_GE(random[0], 0.0f);
  EXPECT_LT(random[0], 1.0f);
  gx::gxSetProgramClock(nullptr);
  program->release();
}

TEST_F(GxGLProgramTest, ShaderThatFailsToCompileIsRefusedNotFatal) {
  gx::GxGLProgram* program = new gx::GxGLProgram();
  bool ok = true;
  std::string out = gxtest::captureStdout(
      [&] { ok = program->initWithVertexShaderByteArray(kVert, "void main() { gl_FragColor = nope; }"); });
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("gx: ERROR: On compiling shader:"), std::string::npos);
  EXPECT_NE(out.find("shader program refused"), std::string::npos);
  EXPECT_EQ(program->getProgram(), 0u);
  EXPECT_EQ(program->getVertexShader(), 0u);
  program->release();
}

TEST_F(GxGLProgramTest, FailedLinkDeletesProgramAndClearsStages) {
  gx::GxGLProgram* program = new gx::GxGLProgram();
  // The varying is read but never written: the stages compile and the link fails.
  ASSERT_TRUE(program->initWithVertexShaderByteArray(
      kVert, "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }"));
  // Starts as true so that a false below can only have come from link().
  bool linked = true;
  std::string out = gxtest::captureStdout([&] { linked = program->link(); });
  EXPECT_FALSE(linked);
  EXPECT_NE(out.find("gx: ERROR: Failed to link program"), std::string::npos);
  EXPECT_EQ(program->getProgram(), 0u);
  EXPECT_EQ(program->getVertexShader(), 0u);
  EXPECT_EQ(program->getFragmentShader(), 0u);
  std::string lookup = gxtest::captureStdout([&] { EXPECT_EQ(program->getUniformLocationForName("u_color"), -1); });
  EXPECT_NE(lookup.find("Cannot get uniform location"), std::string::npos);
  program->release();
}

}  // namespace
