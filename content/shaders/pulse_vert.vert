// A sprite with a band of light that sweeps across it: the sprite's quad, and its place on the
// screen as a share of the area the band crosses.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform vec2 area_size;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump float v_across;

void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
  vec4 eye = GX_MVMatrix * a_position;
  v_across = area_size.x > 0.0 ? eye.x / area_size.x : 0.0;
}
