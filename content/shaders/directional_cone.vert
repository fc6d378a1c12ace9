// The cone of a directional ability: a quarter-circle texture stretched over four vertices.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
