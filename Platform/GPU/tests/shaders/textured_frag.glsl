#version 300 es
precision highp float;
// std140: gain at 0, offset at 8, skipped at 16 (a vec3 starts on 16 bytes), alpha at 28.
layout(std140) uniform FragmentBuffer0 {
  float gain;
  vec2 offset;
  vec3 skipped;
  float alpha;
} args;
uniform sampler2D tex0_s0;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
  vec4 t = texture(tex0_s0, uv + args.offset);
  color = vec4(t.rgb * args.gain * tint.rgb, args.alpha);
}
