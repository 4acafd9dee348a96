#version 300 es
// The colouring board: one full-view triangle; every pixel finds its cell and composes the
// cell's look.
//
//   tex0 number atlas: 10 x 10 labels of 128 px (rows bottom-up),   tex3 tile texture atlas
//        its coverage only, folded into a quarter-size texture: R the bottom-left quarter, G the
//        bottom-right, B the top-left, A the top-right
//   tex7 cell looks, one texel a cell, rows bottom-up:              tex4 star sheen curve
//        RGB the colour of the cell's palette entry (white past it), tex5 secret overlay
//        A   what the cell shows:
//              0-229    unpainted: its palette position, the slot of its label (none
//                       from 100, which only palettes past 64 colours reach)
//              232-235  232 + 1 when painted with the tile + 2 when background
//        made by dot_well_looks_frag from the cell states (texture 1) and the palette
//        (texture 2) whenever the states change; the selection comes from the uniform block
//
// The board's 36 floats (FragmentBuffer0, std140, 9 vec4, filled by the board renderer) arrive
// through pixel_unity_vert as flat inputs u0 ... u8 (why: see there).
//
// Cost matters more than anywhere else: this runs for every pixel of the screen, and on a
// software rasteriser both sides of every branch run whatever the condition, uniform or not. So
// the shader reads one texel for the cell (the looks carry what the cell state and the palette
// give in two dependent reads, made once a change instead of once a pixel), picks between the
// unpainted and painted looks with selects, and leaves out whole features at compile time: the
// renderer prepends `#define`s for the features a frame cannot show (see BoardRenderer's shader
// variants). Without any define the file draws
// everything, so it stands on its own. Zoomed in, the renderer draws only the tile's cells with
// it (and lines of pixels a cell boundary passes through the centres of), confined by scissor
// rectangles; the other cells are quads of dot_well_cells_vert / dot_well_cells_frag.
//
//   NO_LABELS    numbers too small to be seen (a cell narrower than 7 pixels)
//   NO_DISPLACE  the tile's displacement is 0
//   NO_SPARKLE   the tile has no star sheen
//   NO_SECRET    the drawing is not secret (or its overlay has faded out)
//   NO_DESATURATE  the board's saturation is 1 (no fade to grey): mixing towards the grey
//                by 1 gives the colour itself
//   TILE_STILL / TILE_TIMED / TILE_OFFSET / TILE_SINGLE   how the tile's frame is chosen, when
//                known (single: a tile of one frame)
//   TILED_ONLY   every pixel drawn is a cell painted with the tile (the renderer's rectangles
//                of those cells; pixel_unity_vert with the same define): the unpainted look, the choice
//                between looks and the test for pixels off the board are left out, what is the
//                same for the whole draw arrives worked out, and the tile's own expressions stay
//                as they are, so its pixels do not change (drawn with the board's tint, opaque
//                white, which it leaves out too, as it does the final clamp: the target's
//                fixed-point conversion clamps to 0 ... 1 itself)
precision highp float;
precision highp int;

// The board's 36 floats, as pixel_unity_vert hands them on.
flat in vec4 u0;  // 0.5, 1 - view centre y, aspect (h / w), board scale
flat in vec4 u1;  // pan x, pan y (in columns), 0, 0
flat in vec4 u2;  // tile grid, frames, min fps, max fps
flat in vec4 u3;  // time (s), gyro signed, gyro unsigned, 0
flat in vec4 u4;  // 1, selected slot (-1 none), columns, zoom
flat in vec4 u5;  // randomness, zoom fraction, tile strength when zoomed out, saturation
flat in vec4 u6;  // independent zoom, displace, noise scale, noise speed
flat in vec4 u7;  // gyro factor, sparkle, sheen strength, sheen period (s)
flat in vec4 u8;  // secret overlay strength, overlay opacity, offset flag, unused

uniform sampler2D tex7;
#ifndef NO_LABELS
uniform sampler2D tex0_s1;
#endif
uniform sampler2D tex3_s0;
#ifndef NO_SPARKLE
uniform sampler2D tex4_s1;
#endif
#ifndef NO_SECRET
uniform sampler2D tex5_s0;
#endif

in vec2 uv;
#ifdef TILED_ONLY
// What pixel_unity_vert works out once a draw with TILED_ONLY (see there).
flat in vec4 acrossMap;
flat in vec4 downMap;
flat in vec4 tileMap;
#else
in vec4 tint;
#endif
out vec4 fragColor;

// Float arithmetic throughout: integer division and sin are slow on software rasterisers.
float hash(vec2 p) {
  return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
}

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

#ifndef NO_DISPLACE
// sin and cos for the tile's displacement, within 3e-7 of the true values and cheaper on a
// software rasteriser than its own (which reduce the angle more carefully than a displacement of a
// few hundredths of a cell needs). The angle is brought to [-pi, pi] in two steps (2 pi split so
// the first product is exact), then to [-pi/2, pi/2], where an odd polynomial of degree 11 is
// good to below a float's precision.
float sinOfHalfTurn(float x) {
  float x2 = x * x;
  float p = -2.5052108e-8;
  p = p * x2 + 2.7557319e-6;
  p = p * x2 - 1.9841270e-4;
  p = p * x2 + 8.3333333e-3;
  p = p * x2 - 1.6666667e-1;
  return x + x * x2 * p;
}
float turnRemainder(float a) {
  float q = floor(a * 0.15915494 + 0.5);
  return (a - q * 6.28125) - q * 0.0019353072;
}
// sin(r) = sin(pi - r) folds [pi/2, pi] onto [0, pi/2]; multiplying by sign (not copying it) keeps
// the answer right for a remainder a rounding past +-pi.
float tileSin(float a) {
  float r = turnRemainder(a);
  return sinOfHalfTurn(sign(r) * (1.5707964 - abs(abs(r) - 1.5707964)));
}
float tileCos(float a) { return sinOfHalfTurn(1.5707964 - abs(turnRemainder(a))); }
#endif

void main() {
#ifdef TILED_ONLY
  float rows = downMap.w + 1.0;
  float x = acrossMap.x + acrossMap.z * (uv.x - acrossMap.y) / acrossMap.w;
  float y = downMap.x + downMap.z * (downMap.y - (1.0 - uv.y)) / acrossMap.w;
#else
  ivec2 size = textureSize(tex7, 0);
  float cols = float(size.x);
  float rows = float(size.y);
  float zoom = u4.w * u6.x;
  float scale = 2.0 * u0.w * zoom;
  // The same mapping as the renderer's screen-to-board conversion, in cell units.
  float x = cols * 0.5 + u1.x + cols * (uv.x - u0.x) / scale;
  float y = rows * 0.5 - u1.y * rows / cols + cols * u0.z * (u0.y - (1.0 - uv.y)) / scale;
#endif
#ifndef TILED_ONLY
  if (x < 0.0 || y < 0.0 || x >= cols || y >= rows) {
    fragColor = vec4(0.0);
    return;
  }
#endif
  vec2 cell = floor(vec2(x, y));
  vec2 local = vec2(x, y) - cell;  // 0..1 inside the cell, y downwards
#ifdef TILED_ONLY
  // The same texel, read nearest at its centre: a texelFetch looks up its level's layout for
  // every pixel on the software rasteriser.
  vec4 look = texture(tex7, (vec2(cell.x, downMap.w - cell.y) + 0.5) * tileMap.xy);
#else
  vec4 look = texelFetch(tex7, ivec2(int(cell.x), int(rows - 1.0 - cell.y)), 0);
#endif
  float code = floor(look.a * 255.0 + 0.5);
  vec3 colour = look.rgb;
#ifndef TILED_ONLY
  bool unpainted = code < 229.5;

  // Unpainted: a light grey of the colour's lightness; the selected colour's cells darker so the
  // player sees where to paint, with their number on top.
  float slot = code;
  bool selected = unpainted && abs(slot - u4.y) < 0.5;
  vec3 grey = vec3(selected ? 0.62 : 0.80 + 0.18 * luminance(colour));
#ifndef NO_LABELS
  // Labels only where a cell is large enough on screen to read one.
  float cellPixels = 1.0 / max(abs(dFdx(x)), 1e-6);
  float labelAlpha = (slot < 99.5 ? (selected ? 1.0 : 0.6) : 0.0) * smoothstep(7.0, 14.0, cellPixels);
  float labelRow = floor(slot * 0.1 + 0.01);
  vec2 atlas = (vec2(slot - labelRow * 10.0, labelRow) + local) * 0.1;
  // The atlas's four quarters share one texture, one channel each (see the file comment).
  vec2 at = vec2(atlas.x, 1.0 - atlas.y);
  vec2 quarter = step(0.5, at);
  vec4 quarters = texture(tex0_s1, at * 2.0 - quarter);
  float coverage = dot(quarters, vec4((1.0 - quarter.x) * (1.0 - quarter.y), quarter.x * (1.0 - quarter.y),
                                      (1.0 - quarter.x) * quarter.y, quarter.x * quarter.y));
  grey = mix(grey, vec3(0.12), coverage * labelAlpha);
#endif
#endif

  // Painted with the tile: the colour varied per cell, under the tile's shading.
  float kind = code - 232.0;
  bool background = kind > 1.5;
  float rnd = hash(cell);
  vec3 tile = colour * (1.0 + u5.x * (rnd - 0.5) * 2.0);
#ifdef TILE_SINGLE
  // One frame filling the whole atlas.
  vec2 tileLocal = local;
#else
  float grid = max(u2.x, 1.0);
  float cells = max(min(grid * grid, u2.y), 1.0);
#if defined(TILE_TIMED)
  float frame = floor(u3.x * mix(u2.z, u2.w, rnd) + rnd * cells + u3.y * u7.x);
#elif defined(TILE_OFFSET)
  float frame = mod(cell.x, 2.0) + 2.0 * mod(cell.y, 2.0);
#elif defined(TILE_STILL)
  float frame = floor(rnd * cells);
#else
  float frame = u2.z > 0.0 ? floor(u3.x * mix(u2.z, u2.w, rnd) + rnd * cells + u3.y * u7.x)
                : u8.z > 0.5 ? mod(cell.x, 2.0) + 2.0 * mod(cell.y, 2.0)
                               : floor(rnd * cells);
#endif
  frame = mod(frame, cells);
  vec2 tileLocal = local;
#endif
#ifndef NO_DISPLACE
  {
#ifdef TILED_ONLY
    vec2 phase = tileMap.zw;
#else
    float t = u3.x * u6.w;
    vec2 phase = vec2(t * 3.1, t * 2.3);
#endif
    vec2 displaced = clamp(local + u6.y * vec2(tileSin((cell.y + local.y) * u6.z + phase.x),
                                                 tileCos((cell.x + local.x) * u6.z + phase.y)) * 0.5,
                           0.02, 0.98);
#ifdef TILED_ONLY
    tileLocal = displaced;  // drawn so only while there is a displacement
#else
    tileLocal = u6.y > 0.0 ? displaced : local;
#endif
  }
#endif
#ifdef TILE_SINGLE
  vec2 atlasUV = tileLocal;
#else
  vec2 atlasUV = (vec2(mod(frame, grid), floor(frame / grid)) + tileLocal) / grid;
#endif
  float shade = texture(tex3_s0, vec2(atlasUV.x, 1.0 - atlasUV.y)).r;
  float strength = mix(u5.z, 1.0, u5.y);
  tile *= mix(1.0, shade * 1.12, strength);
#ifndef NO_SPARKLE
  {
    // Sparkle: each cell flashes along the star curve at its own moment of the period.
    float phase = fract(u3.x / max(u7.w, 0.1) + rnd);
    float flash = texture(tex4_s1, vec2(phase, 0.5)).r;
    float d = length(local - 0.5);
    vec3 sparkled = tile + u7.y * u7.z * flash * smoothstep(0.45, 0.0, d);
    tile = u7.y > 0.0 ? sparkled : tile;
  }
#endif
#ifdef TILED_ONLY
  vec3 result = tile;
#else
  bool tiled = kind == 1.0 || kind == 3.0;
  vec3 result = tiled ? tile : colour;
#endif
#ifndef NO_SECRET
  {
    // Secret drawings keep the picture hidden under the overlay until it fades out.
    vec4 o = texture(tex5_s0, vec2(x, rows - y) / 16.0);
    vec3 hidden = mix(result, o.rgb, o.a * u8.x * u8.y);
    result = u8.x > 0.0 && !background ? hidden : result;
  }
#endif
#ifndef TILED_ONLY
  result = unpainted ? grey : result;
#endif
#ifndef NO_DESATURATE
  float l = luminance(result);
  result = mix(vec3(l), result, u5.w);
#endif
#ifdef TILED_ONLY
  // Those rectangles are drawn with the board's tint, opaque white.
  fragColor = vec4(result, 1.0);
#else
  fragColor = vec4(clamp(result, 0.0, 1.0), 1.0) * tint;
#endif
}
