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
layout(std140) uniform VertexBuffer0 {
  vec4 tint;
} vertexRecord;

// The block as the fragment functions declare it (a block shared by two stages is declared alike).
layout(std140) uniform FragmentBuffer0 {
  vec4 slots[9];
} fragmentRecord;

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
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
