// Darkens by the cover's opacity everywhere except a round hole: highlight = (centre x,
// centre y, radius, unused) in the layer's points. The edge fades over four points.
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_position;
uniform vec4 highlight;
void main() {
  float inside = 1.0 - smoothstep(highlight.z - 4.0, highlight.z, distance(v_position, highlight.xy));
  gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * (1.0 - inside));
}
