// The healing preview of a unit's bar: the bar's picture turned green, keeping its shading.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 colour = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
  float light = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(0.25 * light, 0.6 + 0.4 * light, 0.2 * light, colour.a);
}
