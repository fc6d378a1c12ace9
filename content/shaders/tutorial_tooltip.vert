// The tutorial cover: a coloured quad that hands its own points to the fragment stage, so the
// hole is measured in the layer's points (the layer covers the window from its origin).
attribute vec4 a_position;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_position;
#else
varying vec4 v_fragmentColor;
varying vec2 v_position;
#endif
void main() {
  gl_Position = GX_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_position = a_position.xy;
}
