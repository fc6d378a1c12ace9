#ifndef GX_SHADERS_GXGLPROGRAM_H
#define GX_SHADERS_GXGLPROGRAM_H

#include <GLES2/gl2.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "base/GxObject.h"
#include "math/mxMat4.h"

namespace gx {

// Standard uniform names; the shader header declares all but the sampler.
constexpr const char* kGxUniformPMatrix_s = "GX_PMatrix";
constexpr const char* kGxUniformMVMatrix_s = "GX_MVMatrix";
constexpr const char* kGxUniformMVPMatrix_s = "GX_MVPMatrix";
constexpr const char* kGxUniformTime_s = "GX_Time";
constexpr const char* kGxUniformSinTime_s = "GX_SinTime";
constexpr const char* kGxUniformCosTime_s = "GX_CosTime";
constexpr const char* kGxUniformRandom01_s = "GX_Random01";
constexpr const char* kGxUniformSampler_s = "GX_Texture0";
constexpr const char* kGxUniformAlphaTestValue = "GX_alpha_value";

constexpr const char* kGxAttributeNameColor = "a_color";
constexpr const char* kGxAttributeNamePosition = "a_position";
constexpr const char* kGxAttributeNameTexCoord = "a_texCoord";

/// Indexes into the standard uniform location table.
enum {
  kGxUniformPMatrix,
  kGxUniformMVMatrix,
  kGxUniformMVPMatrix,
  kGxUniformTime,
  kGxUniformSinTime,
  kGxUniformCosTime,
  kGxUniformRandom01,
  kGxUniformSampler,
  kGxUniform_MAX,
};

/// One GLSL ES program: compiled with the standard header, attribute locations bound, and
/// uniform values cached so unchanged values are not sent again.
class GxGLProgram : public GxObject {
 public:
  GxGLProgram() = default;
  ~GxGLProgram() override;

  /// Compiles each given source with the header and attaches it. False, with the compile log,
  /// when a stage does not compile; the program is then left without a GL name.
  bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
  /// Binds an attribute name to a location; call before link.
  void addAttribute(const char* attributeName, GLuint index);
  /// Deletes the stages in any case; on failure logs, deletes the program and returns false.
  bool link();
  /// Looks up the standard uniforms and points the sampler at texture unit 0.
  void updateUniforms();
  void use();
  /// Loads the matrices from the matrix stacks, and the time and random values when used.
  void setUniformsForBuiltins();
  /// The same with the given matrices.
  void setUniformsForBuiltins(const mxMat4& projection, const mxMat4& modelView);

  GLint getUniformLocationForName(const char* name) const;
  void setUniformLocationWith1i(GLint location, GLint i1);
  void setUniformLocationWith1f(GLint location, GLfloat f1);
  void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
  void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
  void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
  void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

  GLuint getProgram() const { return m_program; }
  GLuint getVertexShader() const { return m_vertShader; }
  GLuint getFragmentShader() const { return m_fragShader; }
  GLint getUniformLocation(int which) const { return m_uniforms[which]; }
  bool usesTime() const { return m_usesTime; }
  /// Whether sprites of this program may be collected into one draw with their vertices taken
  /// to eye space on the CPU: true only for programs that read a_position solely through
  /// GX_MVPMatrix (the shader cache marks its sprite programs).
  void setQuadBatchable(bool batchable) { m_quadBatchable = batchable; }
  /// True when the linked program's only uniforms are the projection, the combined matrix and
  /// the texture: nothing a node sets for itself that a shared draw would lose.
  bool readsOnlyPlacementUniforms() const;
  bool isQuadBatchable() const { return m_quadBatchable; }

 private:
  bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
  /// True when the value differs from the cached one (and caches it).
  bool updateUniformLocation(GLint location, const void* data, size_t bytes);

  GLuint m_program = 0;
  GLuint m_vertShader = 0;
  GLuint m_fragShader = 0;
  GLint m_uniforms[kGxUniform_MAX] = {};
  std::unordered_map<GLint, std::vector<unsigned char>> m_uniformCache;
  bool m_usesTime = false;
  bool m_quadBatchable = false;
};

}  // namespace gx

#endif
