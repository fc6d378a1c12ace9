// Light fog takes the first colour, deep fog the second; the noise breaks both into clouds.
uniform sampler2D GX_Texture0;
uniform vec4 u_color1;
uniform vec4 u_color2;

varying lowp vec4 v_fog;
varying mediump vec2 v_noise1;
varying mediump vec2 v_noise2;

void main() {
  float noise = texture2D(GX_Texture0, v_noise1).r * 0.6 + texture2D(GX_Texture0, v_noise2).r * 0.4;
  float depth = clamp((v_fog.r - 0.5) * 2.0 + (noise - 0.5) * 0.4, 0.0, 1.0);
  vec3 colour = mix(u_color1.rgb, u_color2.rgb, depth);
  float cover = clamp(v_fog.a * (0.85 + 0.3 * noise), 0.0, 1.0);
  gl_FragColor = vec4(colour, cover);
}
