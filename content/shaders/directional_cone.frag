// The texture is premultiplied; the vertex alpha is the cone's pulsing opacity.
uniform sampler2D GX_Texture0;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main() {
  vec4 texel = texture2D(GX_Texture0, v_texCoord);
  gl_FragColor = vec4(texel.rgb * v_color.rgb, texel.a) * v_color.a;
}
