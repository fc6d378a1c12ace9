// The noise lightens and darkens the veil a little, so that it seems to move like smoke.
uniform sampler2D GX_Texture0;

varying lowp vec4 v_veil;
varying mediump vec2 v_noise1;
varying mediump vec2 v_noise2;

void main() {
  float noise = texture2D(GX_Texture0, v_noise1).r * 0.55 + texture2D(GX_Texture0, v_noise2).r * 0.45;
  float light = 0.7 + 0.6 * noise;
  gl_FragColor = vec4(clamp(v_veil.rgb * light, 0.0, 1.0), v_veil.a);
}
