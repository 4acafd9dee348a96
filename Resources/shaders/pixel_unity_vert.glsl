#version 300 es
// One triangle that covers the whole view, made from the vertex index alone (no vertex buffer).
// The 16-byte vertex record is a tint colour: the tile-texture picker passes its sample colour
// with alpha 1, the board and the drawing previews pass opaque white.
//
// Outputs shared by every fragment function drawn with it:
//   uv   — the view position from 0 to 1, origin at the view's top-left corner, y growing
//          downwards (the same orientation as view points, so layouts in points map directly);
//   tint — the vertex record, unchanged.
layout(std140) uniform VertexBuffer0 {
  vec4 tint;
} vertexRecord;

out vec2 uv;
out vec4 tint;

void main() {
  // Vertices (0,0), (2,0), (0,2) in units of the view: the triangle's inside covers the view.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  uv = vec2(p.x, 1.0 - p.y);
  tint = vertexRecord.tint;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
