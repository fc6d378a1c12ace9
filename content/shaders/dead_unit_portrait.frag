// The unit portrait's face. The sprite's colour says how to draw it: red is a living unit, shown
// as it is; green is a dead one, shown grey and darkened, a little lighter the more green (the
// portrait pulses the green between 120 and 140). Opacity fades the face.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 texel = texture2D(GX_Texture0, v_texCoord);
  float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
  vec3 dead = vec3(grey) * (0.3 + 0.6 * v_fragmentColor.g) * vec3(0.85, 1.0, 0.85);
  vec3 face = mix(dead, texel.rgb, v_fragmentColor.r);
  gl_FragColor = vec4(face, texel.a) * v_fragmentColor.a;
}
