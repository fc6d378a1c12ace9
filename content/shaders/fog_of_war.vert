// The fog of war: the vertex colour says how deep the fog is (red: 0.5 at the edge of sight
// up to 1 in unknown land; alpha: how much it covers); two noise layers drift apart.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform vec4 u_shift;

varying lowp vec4 v_fog;
varying mediump vec2 v_noise1;
varying mediump vec2 v_noise2;

void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_fog = a_color;
  v_noise1 = a_texCoord + u_shift.xy;
  v_noise2 = a_texCoord * 1.618 + u_shift.zw;
}
