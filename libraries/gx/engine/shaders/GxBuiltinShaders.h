#ifndef GX_SHADERS_GXBUILTINSHADERS_H
#define GX_SHADERS_GXBUILTINSHADERS_H

namespace gx {

/// GLSL ES 1.00 sources of the built-in programs; the program adds the standard header.
struct GxShaderSources {
  const char* vertex;
  const char* fragment;
};

/// Sources of built-in type 0 to 8; null sources for any other type.
GxShaderSources gxBuiltinShaderSources(int type);

}  // namespace gx

#endif
