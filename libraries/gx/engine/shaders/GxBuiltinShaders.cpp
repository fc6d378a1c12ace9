/*
 * Holds the GLSL text of the built-in programs and hands out vertex and fragment stages in pairs
 * by number. The sources are constant strings with static storage, so the returned pointers stay
 * valid and must not be freed. The vertex stages use GX_MVPMatrix without declaring it, so they
 * compile only behind the header that GxGLProgram puts in front. Several stages serve more than
 * one type, and a pair links only when its varyings agree in name and type, so a changed varying
 * must be followed through each pair that uses it.
 */
#include "shaders/GxBuiltinShaders.h"

namespace gx {

namespace {

// 0: position, colour, texture.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

// Multiplies channel by channel: a texel (0.8, 0.8, 0.8, 1) under vertex colour (1, 0.5, 0.5, 1)
// gives (0.8, 0.4, 0.4, 1), and opaque white leaves the texel as it is.
const char* const kPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
}
)";

// 1: as 0, discarding fragments at or below the alpha value.
const char* const kPositionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
uniform float GX_alpha_value;
void main() {
  vec4 texColor = texture2D(GX_Texture0, v_texCoord);
  if (texColor.a <= GX_alpha_value) discard;
  gl_FragColor = texColor * v_fragmentColor;
}
)";

// 2: position and colour.
const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

// Reads nothing but v_fragmentColor, so it fits a vertex stage that takes the colour from an
// attribute as well as one that takes it from a uniform.
const char* const kPositionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main() {
  gl_FragColor = v_fragmentColor;
}
)";

// 3: position and texture.
const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_texCoord = a_texCoord;
}
)";

// The texel is written unchanged; the matching vertex stage has no a_color, so vertex colours have
// no effect here.
const char* const kPositionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = texture2D(GX_Texture0, v_texCoord);
}
)";

// 4: texture tinted by a uniform colour.
const char* const kPositionTextureUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = texture2D(GX_Texture0, v_texCoord) * u_color;
}
)";

// 5: alpha-only texture: the vertex colour's RGB, alpha from both.
const char* const kPositionTextureA8ColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(GX_Texture0, v_texCoord).a);
}
)";

// 6: one uniform colour and point size.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main() {
  gl_Position = GX_MVPMatrix * a_position;
  gl_PointSize = u_pointSize;
  v_fragmentColor = u_color;
}
)";

// 7: premultiplied colour inside the unit circle of the texture coordinates.
const char* const kPositionLengthTextureColorVert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texCoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texCoord;
#else
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texCoord;
#endif
void main() {
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_texCoord = a_texCoord;
  gl_Position = GX_MVPMatrix * a_position;
}
)";

// step gives 1 when its second argument is at least 0. At (0.6, 0.8) the length is 1, so the edge
// is still drawn; at (0.8, 0.8) it is about 1.13 and all four channels become 0.
const char* const kPositionLengthTextureColorFrag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_color;
varying vec2 v_texCoord;
#endif
void main() {
  gl_FragColor = v_color * step(0.0, 1.0 - length(v_texCoord));
}
)";

// 8: a texture whose alpha is masked by a second texture.
const char* const kControlSwitchFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main() {
  vec4 texColor = texture2D(u_texture, v_texCoord);
  vec4 maskColor = texture2D(u_mask, v_texCoord);
  gl_FragColor = v_fragmentColor * vec4(texColor.rgb, texColor.a * maskColor.a);
}
)";

}  // namespace

GxShaderSources gxBuiltinShaderSources(int type) {
  switch (type) {
    case 0:
      return {kPositionTextureColorVert, kPositionTextureColorFrag};
    // The test looks at the texture's own alpha before the vertex colour is applied, so fading a
    // sprite does not change its cut-out shape. The caller sets GX_alpha_value.
    case 1:
      return {kPositionTextureColorVert, kPositionTextureColorAlphaTestFrag};
    case 2:
      return {kPositionColorVert, kPositionColorFrag};
    case 3:
      return {kPositionTextureVert, kPositionTextureFrag};
    case 4:
      return {kPositionTextureVert, kPositionTextureUColorFrag};
    // Sampling a GL_ALPHA texture yields black RGB, so the plain product of type 0 would lose the
    // colour. Vertex alpha 0.5 with texel alpha 0.5 gives 0.25.
    case 5:
      return {kPositionTextureColorVert, kPositionTextureA8ColorFrag};
    case 6:
      return {kPositionUColorVert, kPositionColorFrag};  // the colour arrives as a varying in both
    case 7:
      return {kPositionLengthTextureColorVert, kPositionLengthTextureColorFrag};
    // Neither sampler is named GX_Texture0, so updateUniforms does not set them; the caller must
    // point u_texture and u_mask at their units.
    case 8:
      return {kPositionTextureColorVert, kControlSwitchFrag};
    // Callers must check for null themselves, because initWithVertexShaderByteArray skips a null
    // source and still returns true.
    default:
      return {nullptr, nullptr};
  }
}

}  // namespace gx
