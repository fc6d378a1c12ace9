// Lines between the tiles of a range, in the vertices' premultiplied colour.
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_color;

void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_color = a_color;
}
