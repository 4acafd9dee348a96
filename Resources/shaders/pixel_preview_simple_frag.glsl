#version 300 es
// Tile-texture swatches: the tile texture alone over a grid of cells (slot 72 columns), tinted
// with the swatch colour of the vertex record.
precision highp float;

// TileUniforms: 36 floats, slot i at byte 4·i (vec4 arrays have a 16-byte stride in std140).
layout(std140) uniform FragmentBuffer0 {
  vec4 slots[9];
} u;
#define SLOT(i) u.slots[(i) / 4][(i) % 4]

uniform sampler2D tex3_s0;  // tile atlas, repeating
uniform sampler2D tex4_s1;  // star sheen curve

in vec2 uv;  // 0…1 over the view, origin top-left
in vec4 tint;
out vec4 color;

// A hash without trigonometry: a software rasteriser pays dearly for sin().
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 s = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), s.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), s.x),
             s.y);
}

void main() {
  float columns = max(SLOT(18), 1.0);
  vec2 p = uv * columns;
  vec2 cell = floor(p);
  vec2 local = fract(p);
  float grid = max(SLOT(8), 1.0);
  float frames = max(SLOT(9), 1.0);
  float time = SLOT(12);
  float r = hash(cell);
  if (SLOT(34) > 0.5) local.x = fract(local.x + 0.5 * mod(cell.y, 2.0));
  float displace = SLOT(25);
  if (displace > 0.0) {
    vec2 q = cell * max(SLOT(26), 0.01) + vec2(time * SLOT(27));
    local = fract(local + displace * (vec2(noise(q), noise(q + 17.0)) - 0.5));
  }
  float frame = floor(r * frames);
  if (frames > 1.0 && SLOT(11) > 0.0) frame = mod(floor(time * mix(SLOT(10), SLOT(11), r) + r * frames), frames);
  vec2 atlas = vec2(mod(frame, grid), floor(frame / grid));
  vec2 t = vec2((atlas.x + local.x) / grid, 1.0 - (atlas.y + local.y) / grid);
  vec3 tile = texture(tex3_s0, t).rgb;

  vec3 rgb = tint.rgb * (1.0 + (r - 0.5) * SLOT(20)) * (0.4 + 0.6 * tile);
  if (SLOT(28) > 0.0) rgb += SLOT(28) * 0.02 * sin(SLOT(13) + r * 6.2831853);
  float sparkle = SLOT(29);
  if (sparkle > 0.0) {
    float curve = texture(tex4_s1, vec2(fract(time * 0.35 + r), 0.5)).r;
    rgb = mix(rgb, vec3(1.0), sparkle * 0.35 * curve * step(0.8, r));
  }
  color = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
