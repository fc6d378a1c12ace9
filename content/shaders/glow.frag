// The tint drives the glow: white shows the picture as it is, darker tints heat it towards white.
// Vertex colours come premultiplied by their opacity.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 picture = texture2D(GX_Texture0, v_texCoord);
  float opacity = v_fragmentColor.a;
  vec3 tint = opacity > 0.0 ? v_fragmentColor.rgb / opacity : vec3(1.0);
  vec3 heat = (vec3(1.0) - tint) * picture.a * 0.75;
  gl_FragColor = vec4(min(picture.rgb + heat, vec3(1.0)), picture.a) * opacity;
}
