// A glow added to the picture: black shows it as it is, a tint lights it towards that colour
// (critical-hit numbers flash red, effect particles start white-hot and cool to their picture).
// Vertex colours come premultiplied by their opacity, so the tint is taken back out of it.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 picture = texture2D(GX_Texture0, v_texCoord);
  float opacity = v_fragmentColor.a;
  vec3 tint = opacity > 0.0 ? v_fragmentColor.rgb / opacity : vec3(0.0);
  gl_FragColor = vec4(min(picture.rgb + tint * picture.a, vec3(1.0)), picture.a) * opacity;
}
