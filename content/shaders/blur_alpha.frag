// A soft glow: the picture's coverage blurred over a 5 × 5 neighbourhood of texels, in the vertex
// colour. "texture_size" is the texture's size in pixels, so that a step is one texel.
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
uniform vec2 texture_size;
void main() {
  vec2 texel = texture_size.x > 0.0 && texture_size.y > 0.0 ? 1.0 / texture_size : vec2(0.0);
  float alpha = 0.0;
  for (int dx = -2; dx <= 2; dx++) {
    for (int dy = -2; dy <= 2; dy++) {
      alpha += texture2D(GX_Texture0, v_texCoord + vec2(float(dx), float(dy)) * texel * 1.5).a;
    }
  }
  alpha /= 25.0;
  gl_FragColor = v_fragmentColor * alpha;
}
