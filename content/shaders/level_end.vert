// The level end's veil: the vertex colour is the veil's premultiplied colour; two noise layers
// drift over it in opposite directions.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform vec4 u_shift;

varying lowp vec4 v_veil;
varying mediump vec2 v_noise1;
varying mediump vec2 v_noise2;

void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_veil = a_color;
  v_noise1 = a_texCoord + u_shift.xy;
  v_noise2 = a_texCoord * 1.37 + u_shift.zw;
}
