// An ability icon that cannot be used now: the picture's luminance, tinted by the vertex colour
// (the reason's tint), so the colour of the icon no longer competes with the usable ones.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 picture = texture2D(GX_Texture0, v_texCoord);
  float grey = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(grey * v_fragmentColor.rgb, picture.a * v_fragmentColor.a);
}
