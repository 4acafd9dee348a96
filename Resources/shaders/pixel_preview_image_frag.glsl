#version 300 es
// Drawing previews and cell animations: the drawing's cell texture (texture 6, one texel per cell,
// row 0 = the drawing's last row) fitted into the view and centred, with the tile texture laid
// over each cell. The cell texture's alpha is a code, not an opacity:
//   191        a numbered cell shown as it is (in colour, or grey before anything is painted)
//   127        a numbered cell still to paint: its grey, washed out
//   63 / 64    a background cell (or an empty cell of a cell animation): softened
//   0          nothing: the view stays transparent there
//
// A software rasteriser runs every branch whatever its condition, so the previews prepend
// `#define`s for the features a tile cannot show (see PreviewGPU's image pipelines): NO_DISPLACE
// (displacement 0), NO_SHEEN (no gyro shimmer), NO_SPARKLE (no star sheen), NO_SECRET (not a
// secret drawing), NO_OFFSET (no row shifted by half a tile), and SINGLE_TILE (an atlas of one
// tile, so the repeating sampler wraps the position itself). Without any define the file draws
// everything. For the same reason the drawing has no branches: a feature its uniforms switch off
// adds nothing (a zero weight, a zero shift), and a pixel decides with selects, not early returns.
//
// Every pixel of the view is written, opaque or fully transparent, so the image pipelines draw
// without blending onto the transparent clear. The vertex record is ignored: callers pass white.
//
// What a cell's tile shows in a frame (its displacement, its atlas frame, its brightness) is the
// same for every pixel of the cell, and costs ten hashes. With CELL_VALUES defined the shader reads
// it from texture 7 (one float texel per cell, texel (x, y) for cell (x, y) counted from the top),
// which this same file computed in a pass of its own before, built with CELL_VALUES_PASS: there it
// writes `cellValues` for the target's pixel (x, y) and nothing else.
//
// Everything but the cell's own colour is the same for every drawing of one size in views of one
// size, tile and clock: each pixel's colour comes out as colour · shade + lift, where the shade and
// the lift come from the tile, the cell's values and the clock alone. Built with TILE_LAYER_PASS the
// file writes (shade, lift) for each pixel of a target the size of the view; built with TILE_LAYER it
// reads them from texture 7 at its own pixel (the same view size, so the same position in the
// drawing) instead of sampling the tile, so a screen of such previews samples the tile once.
// With LAYER_UNORM as well (a tile without sheen or sparkle, so the lift is 0) the layer is an 8-bit
// image of the shade over SHADE_RANGE, which bounds it: a quarter of the bytes to read.
precision highp float;

#define SHADE_RANGE 1.0625

// TileUniforms: 36 floats, slot i at byte 4·i (vec4 arrays have a 16-byte stride in std140).
layout(std140) uniform FragmentBuffer0 {
  vec4 slots[9];
} u;
#define SLOT(i) u.slots[(i) / 4][(i) % 4]

// Samplers read at full precision: at the default (low) precision every texel would be rounded to a
// half float and back, which costs time and the values' precision.
#ifndef CELL_VALUES_PASS
#ifndef TILE_LAYER
uniform highp sampler2D tex3_s0;  // tile atlas, repeating
#ifndef NO_SPARKLE
uniform highp sampler2D tex4_s1;  // star sheen curve
#endif
#endif
#if !defined(NO_SECRET) && !defined(TILE_LAYER_PASS)
uniform highp sampler2D tex5_s1;  // secret overlay (white when the preview is not secret)
#endif
uniform highp sampler2D tex6;     // cells, read texel by texel
#if defined(CELL_VALUES) || defined(TILE_LAYER)
uniform highp sampler2D tex7;     // the cells' values of this frame, or the tile layer
#endif
#endif

in vec2 uv;  // 0…1 over the view, origin top-left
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

// A cell's values in a frame: the displacement of its tile (x, y), the atlas frame it shows and the
// hash its brightness, shimmer and sheen take.
vec4 cellValues(vec2 cell) {
  float frames = max(SLOT(9), 1.0);
  float minFps = SLOT(10);
  float maxFps = SLOT(11);
  float time = SLOT(12);
  float r = hash(cell);
  vec2 shift = vec2(0.0);
#ifndef NO_DISPLACE
  float displace = SLOT(25);
  if (displace > 0.0) {
    vec2 q = cell * max(SLOT(26), 0.01) + vec2(time * SLOT(27));
    shift = displace * (vec2(noise(q), noise(q + 17.0)) - 0.5);
  }
#endif
  float frame = floor(r * frames);
  if (frames > 1.0 && maxFps > 0.0) frame = mod(floor(time * mix(minFps, maxFps, r) + r * frames), frames);
  return vec4(shift, frame, hash(cell + 3.7));
}

#ifdef CELL_VALUES_PASS
void main() { color = cellValues(floor(gl_FragCoord.xy)); }
#else

#ifndef TILE_LAYER
// How far the cell's tile is shifted along its row: half a tile on every other row when the tile
// asks for it.
float rowShift(vec2 cell) { return step(0.5, SLOT(34)) * 0.5 * mod(cell.y, 2.0); }

// The tile image's texel at drawing position `p` (in cells, y grows downwards) of `cell`, given the
// cell's values.
vec3 tileAt(vec2 p, vec2 cell, vec4 values) {
#ifdef SINGLE_TILE
  // Whole cells wrap away under the repeating sampler, and so does any frame of a one-tile atlas.
  vec2 q = p;
#ifndef NO_OFFSET
  q.x += rowShift(cell);
#endif
#ifndef NO_DISPLACE
  q += values.xy;
#endif
  return texture(tex3_s0, vec2(q.x, 1.0 - q.y)).rgb;
#else
  float grid = max(SLOT(8), 1.0);
  vec2 local = fract(p);
#ifndef NO_OFFSET
  local.x = fract(local.x + rowShift(cell));
#endif
#ifndef NO_DISPLACE
  local = fract(local + values.xy);
#endif
  float frame = values.z;
  vec2 atlas = vec2(mod(frame, grid), floor(frame / grid));
  // Tile images are stored bottom-left: atlas row 0 is the top of the image.
  vec2 t = vec2((atlas.x + local.x) / grid, 1.0 - (atlas.y + local.y) / grid);
  return texture(tex3_s0, t).rgb;
#endif
}
#endif

// What the tile makes of any cell colour at this pixel in this frame: colour · shade + lift.
void tileEffect(vec2 p, vec2 cell, out vec3 shade, out float lift) {
#ifdef TILE_LAYER
  vec4 layer = texelFetch(tex7, ivec2(gl_FragCoord.xy), 0);
#ifdef LAYER_UNORM
  shade = layer.rgb * SHADE_RANGE;
  lift = 0.0;
#else
  shade = layer.rgb;
  lift = layer.a;
#endif
#else
#ifdef CELL_VALUES
  vec4 values = texelFetch(tex7, ivec2(cell), 0);
#else
  vec4 values = cellValues(cell);
#endif
  float r = values.w;
  // Cells are small in a preview: the tile shows at its zoomed-out strength.
  float strength = 0.6 * clamp(SLOT(22), 0.0, 1.0);
  shade = (1.0 + (r - 0.5) * SLOT(20)) * (1.0 - strength + strength * tileAt(p, cell, values));
  lift = 0.0;
#ifndef NO_SHEEN
  lift = max(SLOT(28), 0.0) * 0.02 * sin(SLOT(13) + r * 6.2831853);
#endif
#ifndef NO_SPARKLE
  // Mixing towards white by m: shade and lift both keep 1 - m of themselves, and white adds m.
  float curve = texture(tex4_s1, vec2(fract(SLOT(12) * 0.35 + r), 0.5)).r;
  float m = max(SLOT(29), 0.0) * 0.35 * curve * step(0.8, r);
  shade *= 1.0 - m;
  lift = lift * (1.0 - m) + m;
#endif
#endif
}

void main() {
  ivec2 size = textureSize(tex6, 0);
  vec2 cells = vec2(size);
  float n = max(cells.x, cells.y);
  vec2 p = uv * n - (vec2(n) - cells) * 0.5;
  vec2 cell = clamp(floor(p), vec2(0.0), cells - 1.0);
  vec3 shade;
  float lift;
  tileEffect(p, cell, shade, lift);
#ifdef TILE_LAYER_PASS
#ifdef LAYER_UNORM
  color = vec4(shade / SHADE_RANGE, 1.0);
#else
  color = vec4(shade, lift);
#endif
#else
  // A pixel outside the drawing reads the nearest cell and is made transparent at the end.
  bool inside = all(greaterThanEqual(p, vec2(0.0))) && all(lessThan(p, cells));
  // Read at the texel's centre through the nearest sampler (cheaper here than texelFetch).
  vec4 texel = texture(tex6, vec2(cell.x + 0.5, cells.y - 0.5 - cell.y) / cells);
  // The code in steps of 1/255: below 32 nothing, below 96 softened, below 160 washed out.
  float code = texel.a;
  vec3 rgb = mix(texel.rgb, vec3(1.0), code < 95.5 / 255.0 ? 0.3 : (code < 159.5 / 255.0 ? 0.55 : 0.0));
  rgb = rgb * shade + lift;
#ifndef NO_SECRET
  vec4 overlay = texture(tex5_s1, vec2(uv.x, 1.0 - uv.y));
  rgb = mix(rgb, overlay.rgb, clamp(overlay.a * SLOT(32), 0.0, 1.0));
#endif
  color = inside && code > 31.5 / 255.0 ? vec4(clamp(rgb, 0.0, 1.0), 1.0) : vec4(0.0);
#endif
}
#endif
