#version 300 es
// The colouring board's untextured and numbered cells as one quad per cell (or per rectangle of
// cells of one look), for boards zoomed in far enough that a cell covers many pixels: instance i
// is cell (first column + i mod columns drawn, first row + i div columns drawn), or rectangle i
// (kind -2 below). What is the same for every pixel of a cell is worked
// out here, once per corner instead of once per pixel: the cell's look, its grey, where its label
// sits in the folded number atlas and its secret overlay weight; the board position is interpolated
// across the quad.
//
// Each draw keeps one kind of cell and collapses the others to nothing, so that each kind is
// shaded by a fragment program of its own ("dot_well_cells_frag" with CELL_FLAT or CELL_LABEL)
// and every pixel runs one path only:
//   0 flat      painted without the tile, pre-coloured, background, unpainted without a label
//   1 labelled  unpainted, with its number on top
//   2 tiled     painted with the tile: never kept here (the renderer draws those cells with the
//               full-view shader, whose filtered tile reads it reproduces exactly)
//  -1 flat and labelled cells in one draw (for the fragment program without a CELL_ define)
//  -2 flat and labelled cells in one draw, as rectangles of cells of one look (for the flat
//     fragment program, which lays the labelled cells' grey under their numbers). Every pixel of
//     such a rectangle gets the same colour, so one quad draws what a quad per cell drew; the
//     boundaries inside it through pixel centres are drawn over by the full-view shader as ever.
//  -3 labelled cells, as runs along a row of cells of one look (for the label fragment program):
//     the quad covers the band the run's numbers are inked in, from the first cell's ink to the
//     last one's; the pixels between the numbers show their cell's grey (see dot_well_cells_frag)
//
// For -2 and -3, instance i is rectangle n = first rectangle + i, at texels 2 (n mod 256) and
// 2 (n mod 256) + 1 of row n div 256 of texture 6, each two 16-bit numbers low byte first: its
// first column and row, then the column and row past its end.
//
// The corners sit on pixel edges: a pixel belongs to the cell its centre falls in, exactly as
// the full-view shader ("dot_well_frag") finds the cell of a pixel, so both draw the same
// picture.
//
// A labelled cell's quad (kind 1) covers only the part of the cell its number's atlas square can
// give any coverage in (the ink's box with a margin wider than the filter's reach, per label in
// the draw's record): everywhere else the number adds nothing, and the flat draw, which keeps the
// labelled cells too (kind -1 with the flat fragment program), has already drawn their grey.
// Reading the atlas is most of a labelled pixel's cost, and the ink covers a fraction of a cell.
//
// Uniform blocks: the board's 36 floats (FragmentBuffer0, as dot_well_frag reads them) and this
// draw's record (VertexBuffer0). Texture 7: the cell looks (see dot_well_frag); texture 6: the
// rectangles of kinds -2 and -3.
precision highp float;
precision highp int;

layout(std140) uniform VertexBuffer0 {
  vec4 tint;
  vec4 cells;   // first column, first row (from the top), columns drawn, kind kept (see above);
                // for -2 and -3, x is the first rectangle
  vec4 target;  // drawable width and height in pixels, their inverses
  vec4 labelBox[100];  // per label slot: left, top, right, bottom of its inked part, in the cell (0..1)
} draw;

layout(std140) uniform FragmentBuffer0 {
  vec4 u0;  // 0.5, 1 - view centre y, aspect (h / w), board scale
  vec4 u1;  // pan x, pan y (in columns), 0, 0
  vec4 u2;  // tile grid, frames, min fps, max fps
  vec4 u3;  // time (s), gyro signed, gyro unsigned, 0
  vec4 u4;  // 1, selected slot (-1 none), columns, zoom
  vec4 u5;  // randomness, zoom fraction, tile strength when zoomed out, saturation
  vec4 u6;  // independent zoom, displace, noise scale, noise speed
  vec4 u7;  // gyro factor, sparkle, sheen strength, sheen period (s)
  vec4 u8;  // secret overlay strength, overlay opacity, offset flag, unused
} b;

uniform sampler2D tex7;
uniform sampler2D tex6;

// The values below the board position are the same at every corner of a quad. They go flat, or
// with CELL_INTERPOLATED (given to both functions alike: the qualifiers must match) interpolated:
// a value equal at all three corners has a plane without slope, so every pixel gets it exactly.
// llvmpipe takes two triangles that make a screen-aligned rectangle as one rectangle only when
// no value is flat, and into a B, G, R, A target it bins those rectangles with less work than
// the triangles (its fragment code then interpolates the values, which costs about as much for
// large quads: the renderer takes it for the numbers' quads); into an R, G, B, A target it
// interpolates every value at every pixel, slower than flat loads. The renderer picks by the
// target's storage.
#ifdef CELL_INTERPOLATED
#define PER_QUAD
#else
#define PER_QUAD flat
#endif
out vec2 board;                    // the board position (x in columns, y in rows downwards)
PER_QUAD out vec2 cellOrigin;      // the cell's column and row
PER_QUAD out vec3 base;            // grey (unpainted) or colour
PER_QUAD out vec4 labelAt;         // folded atlas position at the cell's corner, label strength, kind
PER_QUAD out vec4 labelChannel;    // which channel of the folded atlas holds the label
PER_QUAD out float secretWeight;   // how strongly the secret overlay covers the cell
PER_QUAD out vec4 tint;
PER_QUAD out vec4 inkBox;          // the label's inked part in its cell (left, top, right, bottom)
PER_QUAD out float saturation;     // the board's saturation (FragmentBuffer0 u5.w), handed on (see pixel_unity_vert)

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  ivec2 size = textureSize(tex7, 0);
  float cols = float(size.x);
  float rows = float(size.y);
  int across = max(int(draw.cells.z), 1);
  float col = draw.cells.x + float(gl_InstanceID % across);
  float row = draw.cells.y + float(gl_InstanceID / across);
  vec2 span = vec2(1.0);  // the cells the quad covers, across and down
  bool listed = draw.cells.w < -1.5;
  float kept = listed ? (draw.cells.w < -2.5 ? 1.0 : -1.0) : draw.cells.w;
  if (listed) {
    int n = int(draw.cells.x) + gl_InstanceID;
    ivec2 at = ivec2((n % 256) * 2, n / 256);
    vec4 first = floor(texelFetch(tex6, at, 0) * 255.0 + 0.5);
    vec4 past = floor(texelFetch(tex6, at + ivec2(1, 0), 0) * 255.0 + 0.5);
    col = first.x + first.y * 256.0;
    row = first.z + first.w * 256.0;
    span = vec2(past.x + past.y * 256.0, past.z + past.w * 256.0) - vec2(col, row);
  }
  vec4 look = texelFetch(tex7, ivec2(int(col), int(rows - 1.0 - row)), 0);
  float code = floor(look.a * 255.0 + 0.5);
  vec3 colour = look.rgb;
  float zoom = b.u4.w * b.u6.x;
  float scale = 2.0 * b.u0.w * zoom;
  float cellPixels = scale * draw.target.x / cols;

  bool unpainted = code < 229.5;
  float slot = code;
  bool selected = unpainted && abs(slot - b.u4.y) < 0.5;
  float labelAlpha = (selected ? 1.0 : 0.6) * smoothstep(7.0, 14.0, cellPixels);
  bool labelled = unpainted && slot < 99.5 && labelAlpha > 0.0;
  float k = code - 232.0;
  bool background = k > 1.5;
  bool tiled = k == 1.0 || k == 3.0;
  float kind = labelled ? 1.0 : tiled ? 2.0 : 0.0;
  if (tiled || (kept >= 0.0 && kind != kept)) {
    // Not this draw's kind: every corner at one point outside the view, so nothing is drawn.
    gl_Position = vec4(2.0, 2.0, 0.0, 1.0);
    return;
  }

  // The corner's pixel edges. The cell right of column boundary k starts at the first pixel whose
  // centre lies at or right of it; the cell below row boundary r ends (GL rows count upwards)
  // below the first pixel row whose centre lies above it. A boundary through pixel centres
  // (within kTie of one) is decided by rounding in the full-view shader: neither cell takes that
  // line of pixels, and the renderer draws it with the full-view shader itself.
  const float kTie = 0.01;
  // Six vertices a quad, triangles of corners 0 1 2 and 3 2 1 (bit 0 across, bit 1 down): llvmpipe
  // takes two triangles that make a screen-aligned rectangle as one rectangle (filled by its fast
  // path where the fragment program allows) only from a list, not from a strip.
  int c = gl_VertexID < 3 ? gl_VertexID : 6 - gl_VertexID;
  vec2 corner = vec2(float(c & 1), float((c >> 1) & 1));
  vec2 at = vec2(col, row) + corner * span;
  inkBox = vec4(0.0, 0.0, 1.0, 1.0);
  if (kept == 1.0) {
    vec4 box = draw.labelBox[int(min(slot, 99.0))];
    if (box.z <= box.x || box.w <= box.y) {
      gl_Position = vec4(2.0, 2.0, 0.0, 1.0);
      return;
    }
    inkBox = box;
    at = vec2(col, row) + mix(box.xy, span - 1.0 + box.zw, corner);
  }
  float px = draw.target.x * (b.u0.x + (at.x - cols * 0.5 - b.u1.x) * scale / cols) - 0.5;
  float py = draw.target.y * (b.u0.y - (at.y - rows * 0.5 + b.u1.y * rows / cols) * scale / (cols * b.u0.z)) - 0.5;
  vec2 nearest = floor(vec2(px, py) + 0.5);
  vec2 edge = vec2(abs(px - nearest.x) < kTie ? nearest.x + 1.0 - corner.x : ceil(px),
                   abs(py - nearest.y) < kTie ? nearest.y + corner.y : floor(py) + 1.0);
  vec2 uv = vec2(edge.x * draw.target.z, 1.0 - edge.y * draw.target.w);
  // The board position at the corner, as the full-view shader maps view positions; it is affine
  // in the view, so the interpolated value is the one the full-view shader works out per pixel.
  board = vec2(cols * 0.5 + b.u1.x + cols * (uv.x - b.u0.x) / scale,
               rows * 0.5 - b.u1.y * rows / cols + cols * b.u0.z * (b.u0.y - (1.0 - uv.y)) / scale);
  gl_Position = vec4(edge * draw.target.zw * 2.0 - 1.0, 0.0, 1.0);
  cellOrigin = vec2(col, row);
  tint = draw.tint;
  saturation = b.u5.w;

  // Unpainted: a light grey of the colour's lightness, darker for the selected colour.
  vec3 grey = vec3(selected ? 0.62 : 0.80 + 0.18 * luminance(colour));
  base = unpainted ? grey : colour;
  // The label's square in the atlas never crosses a quarter's edge: its quarter is the one its
  // centre lies in.
  float labelRow = floor(slot * 0.1 + 0.01);
  float labelCol = slot - labelRow * 10.0;
  vec2 quarter = step(0.5, vec2(labelCol * 0.1 + 0.05, 1.0 - (labelRow * 0.1 + 0.05)));
  labelAt = vec4(0.2 * labelCol - quarter.x, 2.0 - 0.2 * labelRow - quarter.y, labelled ? labelAlpha : 0.0, kind);
  labelChannel = vec4((1.0 - quarter.x) * (1.0 - quarter.y), quarter.x * (1.0 - quarter.y),
                      (1.0 - quarter.x) * quarter.y, quarter.x * quarter.y);
  // Secret drawings hide pre-coloured cells (not background) under the overlay.
  secretWeight = b.u8.x > 0.0 && !unpainted && !background ? b.u8.x * b.u8.y : 0.0;
}
