// The summoning beam: the texture runs along the beam and drifts along it with u_shift (seconds).
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform float u_shift;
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
  v_texCoord = vec2(a_texCoord.x - u_shift * 0.5, a_texCoord.y);
}
