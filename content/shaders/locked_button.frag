// A button that cannot be used now: its picture in darkened grey, its shape and alpha kept.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 colour = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
  float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114)) * 0.6;
  gl_FragColor = vec4(vec3(grey), colour.a);
}
