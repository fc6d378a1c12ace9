// The picture in the vertex colour (which carries the opacity, premultiplied).
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
}
