#version 300 es
// One triangle that covers the whole view, made from the vertex index alone (no vertex buffer).
// The 16-byte vertex record is a tint colour: the tile-texture picker passes its sample colour
// with alpha 1, the board and the drawing previews pass opaque white.
//
// Outputs shared by every fragment function drawn with it:
//   uv      — the view position from 0 to 1, origin at the view's top-left corner, y growing
//             downwards (the same orientation as view points, so layouts in points map directly);
//   tint    — the vertex record, unchanged;
//   u0 … u8 — the fragment record's 36 floats (FragmentBuffer0), unchanged, as flat values.
//
// Why the fragment record comes this way too: on the software rasteriser a fragment function
// reads a uniform block member as a gather with a bounds check for every lane (it cannot know the
// pixels of a draw all read one offset), about two dozen instructions a member, where a flat input
// is one load. The board's fragment function reads about twenty members a pixel, which made a
// third of its cost. A flat value is the provoking vertex's, bit for bit, so what a fragment
// function computes from it does not change. Fragment functions that do not read them cost
// nothing for them: the linker drops outputs no stage reads.
//
// With TILED_ONLY (the board's rectangles of cells painted with the tile, "dot_well_frag" with
// the same define) it also hands on what that fragment function would otherwise work out again
// for every pixel from the record and the looks' size, worked out here once a draw by the same
// operations in the same order, so bit for bit the same values: the triangle and uv are
// unchanged, so each pixel's board position is still the full-view shader's. On the software
// rasteriser that is a few dozen instructions and three divisions fewer per eight pixels.
layout(std140) uniform VertexBuffer0 {
  vec4 tint;
} vertexRecord;

// The block as the fragment functions declare it (a block shared by two stages is declared alike).
layout(std140) uniform FragmentBuffer0 {
  vec4 slots[9];
} fragmentRecord;

#ifdef TILED_ONLY
uniform sampler2D tex7;  // the cell looks, one texel a cell: the board's columns and rows
#endif

out vec2 uv;
out vec4 tint;
flat out vec4 u0;
flat out vec4 u1;
flat out vec4 u2;
flat out vec4 u3;
flat out vec4 u4;
flat out vec4 u5;
flat out vec4 u6;
flat out vec4 u7;
flat out vec4 u8;
#ifdef TILED_ONLY
flat out vec4 acrossMap;  // board x = x + z (uv.x - y) / w: cols / 2 + pan x, 0.5, cols, scale
flat out vec4 downMap;    // board y = x + z (y - (1 - uv.y)) / across w: its offset, 1 - view
                          // centre y, cols * aspect, and rows - 1 (the looks' rows count upwards)
flat out vec4 tileMap;    // 1 / cols, 1 / rows (the looks' texel centres), the displacement's
                          // phases in y and x at this time
#endif

void main() {
  // Vertices (0,0), (2,0), (0,2) in units of the view: the triangle's inside covers the view.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  uv = vec2(p.x, 1.0 - p.y);
  tint = vertexRecord.tint;
  u0 = fragmentRecord.slots[0];
  u1 = fragmentRecord.slots[1];
  u2 = fragmentRecord.slots[2];
  u3 = fragmentRecord.slots[3];
  u4 = fragmentRecord.slots[4];
  u5 = fragmentRecord.slots[5];
  u6 = fragmentRecord.slots[6];
  u7 = fragmentRecord.slots[7];
  u8 = fragmentRecord.slots[8];
#ifdef TILED_ONLY
  ivec2 size = textureSize(tex7, 0);
  float cols = float(size.x);
  float rows = float(size.y);
  float zoom = u4.w * u6.x;
  float scale = 2.0 * u0.w * zoom;
  acrossMap = vec4(cols * 0.5 + u1.x, u0.x, cols, scale);
  downMap = vec4(rows * 0.5 - u1.y * rows / cols, u0.y, cols * u0.z, rows - 1.0);
  float t = u3.x * u6.w;
  tileMap = vec4(1.0 / cols, 1.0 / rows, t * 3.1, t * 2.3);
#endif
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
