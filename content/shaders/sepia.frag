// An old photograph's brown in place of the picture's colours: abilities not learned yet.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 colour = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
  vec3 tone = vec3(dot(colour.rgb, vec3(0.393, 0.769, 0.189)),
                   dot(colour.rgb, vec3(0.349, 0.686, 0.168)),
                   dot(colour.rgb, vec3(0.272, 0.534, 0.131)));
  gl_FragColor = vec4(min(tone, vec3(colour.a)), colour.a);
}
