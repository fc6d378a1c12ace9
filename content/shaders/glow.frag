// Critical hit numbers: the glyphs lit from within, so a tint towards red flashes over white.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
void main() {
  vec4 glyph = texture2D(GX_Texture0, v_texCoord);
  vec3 lit = clamp(glyph.rgb + v_fragmentColor.rgb, 0.0, 1.0);
  gl_FragColor = vec4(lit, glyph.a * v_fragmentColor.a);
}
