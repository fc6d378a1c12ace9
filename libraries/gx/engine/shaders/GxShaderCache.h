#ifndef GX_SHADERS_GXSHADERCACHE_H
#define GX_SHADERS_GXSHADERCACHE_H

#include <string>

#include "base/GxObject.h"

namespace gx {

class GxDictionary;
class GxGLProgram;

// Cache names of the built-in programs, by type number 0 to 8.
constexpr const char* kGxShader_PositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kGxShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kGxShader_PositionColor = "ShaderPositionColor";
constexpr const char* kGxShader_PositionTexture = "ShaderPositionTexture";
constexpr const char* kGxShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
constexpr const char* kGxShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kGxShader_Position_uColor = "ShaderPosition_uColor";
constexpr const char* kGxShader_PositionLengthTexureColor = "ShaderPositionLengthTextureColor";
constexpr const char* kGxShader_ControlSwitch = "Shader_ControlSwitch";

/// Number of built-in program types.
constexpr int kGxShaderType_MAX = 9;

/// Builds the built-in programs once and hands them out by name.
class GxShaderCache : public GxObject {
 public:
  static GxShaderCache* sharedShaderCache();
  static void purgeSharedShaderCache();

  GxShaderCache();
  ~GxShaderCache() override;
  bool init();
  void loadDefaultShaders();
  /// Builds a built-in type into the program; a type above 8 is logged and leaves it empty.
  void loadDefaultShader(GxGLProgram* program, int type);
  /// Null when no program has that name.
  GxGLProgram* programForKey(const std::string& key);

 private:
  GxDictionary* m_programs = nullptr;
};

}  // namespace gx

#endif
