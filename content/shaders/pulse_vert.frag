// The band moves once across the screen every two seconds and lightens what it passes over.
uniform sampler2D GX_Texture0;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump float v_across;

void main() {
  vec4 texel = texture2D(GX_Texture0, v_texCoord) * v_fragmentColor;
  float band = fract(GX_Time.y * 0.5) * 1.6 - 0.3;
  float light = 1.0 - smoothstep(0.0, 0.12, abs(v_across - band));
  gl_FragColor = vec4(min(texel.rgb + vec3(0.35 * light) * texel.a, vec3(texel.a)), texel.a);
}
