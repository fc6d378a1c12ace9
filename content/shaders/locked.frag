// A silhouette: the node's colour wherever the picture covers, its own colours dropped. The
// vertex colour is premultiplied on premultiplied pictures, so the texture's alpha scales all four.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord).a;
}
