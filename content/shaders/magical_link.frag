// The beam's texture times the link's colour and opacity.
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
}
