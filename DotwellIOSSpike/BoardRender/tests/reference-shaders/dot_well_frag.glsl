#version 300 es
// The board shader as it was first written, kept unchanged as the reference the current one is
// compared with (BoardShaderGoldenTests): straightforward, and four times the cost of a textured
// quad on a software rasteriser. It reads the cell state and the palette, not the cell looks.
//
// The colouring board: one full-view triangle; every pixel finds its cell and composes the
// cell's look from small textures.
//
//   tex0 number atlas (10 x 10 labels of 128 px, rows bottom-up)    tex3 tile texture atlas
//   tex1 cell state, one texel a cell, rows bottom-up:              tex4 star sheen curve
//        R slot low byte, G 255 paintable, B 255 painted,           tex5 secret overlay
//        A slot bits 8-14, top bit set for background (slot =
//        colour number - 1; background uses the white entry)
//   tex2 palette: entry i at (i mod width, i div width)
//
// Uniform block: 36 floats (std140, 9 vec4), filled by the board renderer and the previews.
precision highp float;
precision highp int;

// The record as the board's vertex function declares it too (a block shared by two stages is
// declared alike); its members by name below, read from the block itself.
layout(std140) uniform FragmentBuffer0 {
  vec4 slots[9];
} record;

struct Record {
  vec4 u0;  // 0.5, 1 - view centre y, aspect (h / w), board scale
  vec4 u1;  // pan x, pan y (in columns), 0, 0
  vec4 u2;  // tile grid, frames, min fps, max fps
  vec4 u3;  // time (s), gyro signed, gyro unsigned, 0
  vec4 u4;  // 1, selected slot (-1 none), columns, zoom
  vec4 u5;  // randomness, zoom fraction, tile strength when zoomed out, saturation
  vec4 u6;  // independent zoom, displace, noise scale, noise speed
  vec4 u7;  // gyro factor, sparkle, sheen strength, sheen period (s)
  vec4 u8;  // secret overlay strength, overlay opacity, offset flag, unused
};
Record b;

uniform sampler2D tex0_s1;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3_s0;
uniform sampler2D tex4_s1;
uniform sampler2D tex5_s0;

in vec2 uv;
in vec4 tint;
out vec4 fragColor;

// Float arithmetic throughout: integer division and sin are slow on software rasterisers, and
// this runs for every pixel of the screen.
float hash(vec2 p) {
  return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
}

vec3 paletteColor(float slot) {
  float w = float(textureSize(tex2, 0).x);
  float row = floor(slot / w);
  return texelFetch(tex2, ivec2(int(slot - row * w), int(row)), 0).rgb;
}

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  b = Record(record.slots[0], record.slots[1], record.slots[2], record.slots[3], record.slots[4], record.slots[5],
             record.slots[6], record.slots[7], record.slots[8]);
  ivec2 solSize = textureSize(tex1, 0);
  float cols = float(solSize.x);
  float rows = float(solSize.y);
  float zoom = b.u4.w * b.u6.x;
  float scale = 2.0 * b.u0.w * zoom;
  // The same mapping as the renderer's screen-to-board conversion, in cell units.
  float x = cols * 0.5 + b.u1.x + cols * (uv.x - b.u0.x) / scale;
  float y = rows * 0.5 - b.u1.y * rows / cols + cols * b.u0.z * (b.u0.y - (1.0 - uv.y)) / scale;
  if (x < 0.0 || y < 0.0 || x >= cols || y >= rows) {
    fragColor = vec4(0.0);
    return;
  }
  vec2 cell = floor(vec2(x, y));
  vec2 local = vec2(x, y) - cell;  // 0..1 inside the cell, y downwards
  vec4 state = texelFetch(tex1, ivec2(int(cell.x), int(rows - 1.0 - cell.y)), 0);
  float high = floor(state.a * 255.0 + 0.5);
  bool background = high >= 128.0;
  float slot = floor(state.r * 255.0 + 0.5) + 256.0 * (background ? high - 128.0 : high);
  bool paintable = state.g > 0.5;
  bool painted = state.b > 0.5;
  vec3 colour = paletteColor(slot);
  float rnd = hash(cell);
  vec3 result;

  if (paintable && !painted) {
    // Unpainted: a light grey of the colour's lightness; the selected colour's cells darker so
    // the player sees where to paint, with their number on top.
    bool selected = abs(slot - b.u4.y) < 0.5;
    float grey = 0.80 + 0.18 * luminance(colour);
    result = vec3(selected ? 0.62 : grey);
    // Labels only where a cell is large enough on screen to read one.
    float cellPixels = 1.0 / max(abs(dFdx(x)), 1e-6);
    float labelAlpha = (selected ? 1.0 : 0.6) * smoothstep(7.0, 14.0, cellPixels);
    if (labelAlpha > 0.0 && slot < 99.5) {
      float labelRow = floor(slot * 0.1 + 0.01);
      vec2 atlas = (vec2(slot - labelRow * 10.0, labelRow) + local) * 0.1;
      float coverage = texture(tex0_s1, vec2(atlas.x, 1.0 - atlas.y)).a;
      result = mix(result, vec3(0.12), coverage * labelAlpha);
    }
  } else {
    // Painted, pre-coloured or background: the cell's own colour.
    result = colour;
    if (painted && paintable) {
      result *= 1.0 + b.u5.x * (rnd - 0.5) * 2.0;
      float grid = max(b.u2.x, 1.0);
      float cells = max(min(grid * grid, b.u2.y), 1.0);
      float frame;
      if (b.u2.z > 0.0) {
        float fps = mix(b.u2.z, b.u2.w, rnd);
        frame = floor(b.u3.x * fps + rnd * cells + b.u3.y * b.u7.x);
      } else if (b.u8.z > 0.5) {
        frame = mod(cell.x, 2.0) + 2.0 * mod(cell.y, 2.0);
      } else {
        frame = floor(rnd * cells);
      }
      frame = mod(frame, cells);
      vec2 tileLocal = local;
      if (b.u6.y > 0.0) {
        float t = b.u3.x * b.u6.w;
        tileLocal += b.u6.y * vec2(sin((cell.y + local.y) * b.u6.z + t * 3.1),
                                   cos((cell.x + local.x) * b.u6.z + t * 2.3)) * 0.5;
        tileLocal = clamp(tileLocal, 0.02, 0.98);
      }
      vec2 atlasUV = (vec2(mod(frame, grid), floor(frame / grid)) + tileLocal) / grid;
      float shade = texture(tex3_s0, vec2(atlasUV.x, 1.0 - atlasUV.y)).r;
      float strength = mix(b.u5.z, 1.0, b.u5.y);
      result *= mix(1.0, shade * 1.12, strength);
      if (b.u7.y > 0.0) {
        // Sparkle: each cell flashes along the star curve at its own moment of the period.
        float phase = fract(b.u3.x / max(b.u7.w, 0.1) + rnd);
        float flash = texture(tex4_s1, vec2(phase, 0.5)).r;
        float d = length(local - 0.5);
        result += b.u7.y * b.u7.z * flash * smoothstep(0.45, 0.0, d);
      }
    }
    if (b.u8.x > 0.0 && !background) {
      // Secret drawings keep the picture hidden under the overlay until it fades out.
      vec4 o = texture(tex5_s0, vec2(x, rows - y) / 16.0);
      result = mix(result, o.rgb, o.a * b.u8.x * b.u8.y);
    }
  }
  float l = luminance(result);
  result = mix(vec3(l), result, b.u5.w);
  fragColor = vec4(clamp(result, 0.0, 1.0), 1.0) * tint;
}
