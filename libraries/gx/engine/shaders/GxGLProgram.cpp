/*
 * Builds a GL program from GLSL sources and feeds its uniforms. The calls have an order:
 * initWithVertexShaderByteArray, addAttribute for each input, link, updateUniforms, and then use
 * before setting values and drawing. The setters pass through updateUniformLocation, which keeps
 * the last bytes sent per location and lets a GL call happen only on a change. glUniform calls act
 * on the current program and the setters do not select one, so this program must be in use when
 * they run.
 */
#include "shaders/GxGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/GxLog.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxProgramClock.h"
#include "shaders/GxQuadBatch.h"

namespace gx {

namespace {

const char* const kSourceFile = "libraries/gx/engine/shaders/GxGLProgram";

// Goes in front of each stage. A uniform that the linked program does not use gets location -1,
// which the setters ignore, so declaring all of them here costs a shader nothing.
const GLchar* const kShaderHeader =
    "uniform mat4 GX_PMatrix;\n"
    "uniform mat4 GX_MVMatrix;\n"
    "uniform mat4 GX_MVPMatrix;\n"
    "uniform vec4 GX_Time;\n"
    "uniform vec4 GX_SinTime;\n"
    "uniform vec4 GX_CosTime;\n"
    "uniform vec4 GX_Random01;\n"
    "//GX INCLUDES END\n\n";

// GL counts the terminating null in the length, so 1 still means an empty log. For a log of "abc"
// it reports 4, and the final resize trims the text to 3 characters.
std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  glGetShaderInfoLog(shader, length, nullptr, &text[0]);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Returns the joined text as GL holds it, with the precision line and header included, so line
// numbers in a compile log can be matched against it.
std::string shaderSource(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
  if (length <= 1) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  glGetShaderSource(shader, length, nullptr, &text[0]);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  glGetProgramInfoLog(program, length, nullptr, &text[0]);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

// Both stage names are 0 after link or a failed init, so the assertions fire for a program
// destroyed between a successful init and link.
GxGLProgram::~GxGLProgram() {
  GX_ASSERT(m_vertShader == 0, "Vertex Shaders should have been already deleted");
  GX_ASSERT(m_fragShader == 0, "Fragment Shaders should have been already deleted");
  if (m_vertShader) glDeleteShader(m_vertShader);
  if (m_fragShader) glDeleteShader(m_fragShader);
  // Deleting through the state cache makes it forget the name; GL may give the same number to a
  // later program, which would otherwise look already selected.
  if (m_program) glStateDeleteProgram(m_program);
}

bool GxGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
  m_program = glCreateProgram();
  gxCheckGLError(kSourceFile, "initWithVertexShaderByteArray", __LINE__);
  m_vertShader = m_fragShader = 0;
  bool compiled = true;
  // A null source skips its stage and does not count as a failure.
  if (vShaderByteArray) compiled = compileShader(&m_vertShader, GL_VERTEX_SHADER, vShaderByteArray);
  if (compiled && fShaderByteArray) compiled = compileShader(&m_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray);
  if (!compiled) {
    // A program that does not compile is refused; the process goes on without it.
    if (m_vertShader) glDeleteShader(m_vertShader);
    if (m_fragShader) glDeleteShader(m_fragShader);
    m_vertShader = m_fragShader = 0;
    // Clearing m_program as well makes later calls such as link, addAttribute and updateUniforms
    // return early instead of reaching GL with a dead name.
    glStateDeleteProgram(m_program);
    m_program = 0;
    engineLog("gx: shader program refused: a stage failed to compile");
    return false;
  }
  if (m_vertShader) glAttachShader(m_program, m_vertShader);
  gxCheckGLError(kSourceFile, "initWithVertexShaderByteArray", __LINE__);
  if (m_fragShader) glAttachShader(m_program, m_fragShader);
  // The cached values belonged to an earlier GL program; a new one starts with its own uniform
  // values, so keeping them could suppress a needed send.
  m_uniformCache.clear();
  gxCheckGLError(kSourceFile, "initWithVertexShaderByteArray", __LINE__);
  return true;
}

bool GxGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
  if (!source) return false;
  // GL joins the three strings in this order. The precision line comes first so that it covers the
  // header, and a precision statement in the source itself overrides it from there on.
  const GLchar* sources[] = {
      type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
      kShaderHeader,
      source,
  };
  *shader = glCreateShader(type);
  glShaderSource(*shader, 3, sources, nullptr);
  glCompileShader(*shader);
  GLint status = 0;
  glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
  // The log is read even after success, so compiler warnings are reported too; only the status
  // decides the result.
  std::string log = shaderLog(*shader);
  if (!log.empty()) {
    engineLog("gx: ERROR: On compiling shader:\n%s\n\n", shaderSource(*shader).c_str());
    engineLog("%s", log.c_str());
  }
  return status == GL_TRUE;
}

// GL applies a binding at the next link, so calling this on a linked program changes nothing until
// it is linked again.
void GxGLProgram::addAttribute(const char* attributeName, GLuint index) {
  if (!m_program || !attributeName) return;
  glBindAttribLocation(m_program, index, attributeName);
}

bool GxGLProgram::link() {
  GX_ASSERT(m_program != 0, "Cannot link invalid program");
  if (!m_program) return false;
  glLinkProgram(m_program);
  // GL only marks an attached shader for deletion and frees it once the program lets go of it, so
  // the linked program keeps working.
  if (m_vertShader) glDeleteShader(m_vertShader);
  if (m_fragShader) glDeleteShader(m_fragShader);
  m_vertShader = m_fragShader = 0;
  GLint status = GL_TRUE;
  glGetProgramiv(m_program, GL_LINK_STATUS, &status);
  if (status == GL_FALSE) {
    engineLog("gx: ERROR: Failed to link program: %i\n%s", m_program, programLog(m_program).c_str());
    glStateDeleteProgram(m_program);
    m_program = 0;
    return false;
  }
  return true;
}

// Needs a successful link, since locations exist only from then on. Until it has run, the table
// holds 0, which is a possible location, rather than -1.
void GxGLProgram::updateUniforms() {
  if (!m_program) return;
  static const char* const names[kGxUniform_MAX] = {
      kGxUniformPMatrix_s, kGxUniformMVMatrix_s, kGxUniformMVPMatrix_s, kGxUniformTime_s,
      kGxUniformSinTime_s, kGxUniformCosTime_s,  kGxUniformRandom01_s,  kGxUniformSampler_s,
  };
  for (int i = 0; i < kGxUniform_MAX; ++i) m_uniforms[i] = glGetUniformLocation(m_program, names[i]);
  m_usesTime =
      m_uniforms[kGxUniformTime] != -1 || m_uniforms[kGxUniformSinTime] != -1 || m_uniforms[kGxUniformCosTime] != -1;
  // The sampler value below goes to the current program, so this one has to be selected first.
  use();
  setUniformLocationWith1i(m_uniforms[kGxUniformSampler], 0);
}

void GxGLProgram::use() {
  // Whoever takes a program is about to draw or set its uniforms: collected sprites go first.
  gxFlushQuadBatch();
  glStateUseProgram(m_program);
}

// Asks GL for the active uniforms, so a uniform that is declared but unused does not count. One
// that reads GX_MVMatrix, GX_Time or a uniform of its own makes the result false.
bool GxGLProgram::readsOnlyPlacementUniforms() const {
  if (!m_program) return false;
  GLint count = 0;
  glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    // A name of 64 characters or more arrives cut off but terminated; it then matches none of the
    // three short names and gives false.
    char name[64] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(m_program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
    if (std::strcmp(name, kGxUniformPMatrix_s) != 0 && std::strcmp(name, kGxUniformMVPMatrix_s) != 0 &&
        std::strcmp(name, kGxUniformSampler_s) != 0) {
      return false;
    }
  }
  return true;
}

GLint GxGLProgram::getUniformLocationForName(const char* name) const {
  GX_ASSERT(name != nullptr, "Invalid uniform name");
  GX_ASSERT(m_program != 0, "Invalid operation. Cannot get uniform location when program is not initialized");
  if (!name || !m_program) return -1;
  return glGetUniformLocation(m_program, name);
}

// Compares raw bytes, so 0.0 and -0.0 count as different. Setting 0.5 twice at one location
// returns true, then false, and the second call sends nothing. Locations below 0 are neither
// cached nor sent.
bool GxGLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes) {
  if (location < 0) return false;
  auto found = m_uniformCache.find(location);
  if (found != m_uniformCache.end()) {
    if (found->second.size() == bytes && std::memcmp(found->second.data(), data, bytes) == 0) return false;
    // Collected sprites of this program were meant to draw with the old value.
    gxFlushQuadBatch();
    found->second.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
  }
  gxFlushQuadBatch();
  m_uniformCache.emplace(location, std::vector<unsigned char>(static_cast<const unsigned char*>(data),
                                                              static_cast<const unsigned char*>(data) + bytes));
  return true;
}

void GxGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
  if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void GxGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
  if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void GxGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
  GLfloat floats[2] = {f1, f2};
  if (updateUniformLocation(location, floats, sizeof(floats))) glUniform2f(location, f1, f2);
}

void GxGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
  GLfloat floats[4] = {f1, f2, f3, f4};
  if (updateUniformLocation(location, floats, sizeof(floats))) glUniform4f(location, f1, f2, f3, f4);
}

void GxGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
  if (!floats) return;
  // Two vectors make 4 * 4 * 2 = 32 bytes to compare; the caller's array must hold that many.
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
    glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GxGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices) {
  if (!matrixArray) return;
  if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices))
    glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GxGLProgram::setUniformsForBuiltins() {
  mxMat4 projection, modelView;
  mxGLGetMatrix(GX_PROJECTION, &projection);
  mxGLGetMatrix(GX_MODELVIEW, &modelView);
  setUniformsForBuiltins(projection, modelView);
}

void GxGLProgram::setUniformsForBuiltins(const mxMat4& projection, const mxMat4& modelView) {
  // Whoever sets the matrices is about to draw: collected sprites go first.
  gxFlushQuadBatch();
  mxMat4 mvp;
  // The projection is on the left, so a position is first taken to eye space by the model-view
  // matrix and then projected.
  mxMat4Multiply(&mvp, &projection, &modelView);
  setUniformLocationWithMatrix4fv(m_uniforms[kGxUniformPMatrix], projection.mat, 1);
  setUniformLocationWithMatrix4fv(m_uniforms[kGxUniformMVMatrix], modelView.mat, 1);
  setUniformLocationWithMatrix4fv(m_uniforms[kGxUniformMVPMatrix], mvp.mat, 1);
  // Time differs from frame to frame and would defeat the value cache, so the clock is read only
  // for programs that use it.
  if (m_usesTime) {
    const float t = static_cast<float>(gxProgramClockSeconds());
    setUniformLocationWith4f(m_uniforms[kGxUniformTime], t / 10.0f, t, t * 2.0f, t * 4.0f);
    setUniformLocationWith4f(m_uniforms[kGxUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
    setUniformLocationWith4f(m_uniforms[kGxUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
  }
  if (m_uniforms[kGxUniformRandom01] != -1) {
    // The scale is 1 / 2^31: where rand() yields up to 2^31 - 1, a result of 1073741824 becomes
    // 0.5 and the values span 0 to 1.
    const float scale = 1.0f / 2147483648.0f;
    setUniformLocationWith4f(m_uniforms[kGxUniformRandom01], std::rand() * scale, std::rand() * scale,
                             std::rand() * scale, std::rand() * scale);
  }
}

}  // namespace gx
