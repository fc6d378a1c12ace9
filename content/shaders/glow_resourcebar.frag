// The picture with the vertex colour added as a glow where it is opaque: black adds nothing,
// red makes the bar flash. The vertex alpha is the opacity.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 texel = texture2D(GX_Texture0, v_texCoord);
  gl_FragColor = vec4(min(texel.rgb + v_fragmentColor.rgb * texel.a, vec3(1.0)), texel.a) * v_fragmentColor.a;
}
