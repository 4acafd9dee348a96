#version 300 es
// Instance i draws column `first + i` of the target (`columns` wide) as a quad strip, in the
// colour of texel i of fragment texture 0 (read here, in the vertex function).
layout(std140) uniform VertexBuffer0 {
  vec4 span;  // first column, columns, 0, 0
} args;
uniform sampler2D tex0;
out vec2 uv;
out vec4 tint;
void main() {
  float column = args.span.x + float(gl_InstanceID);
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  float x = (column + corner.x) / args.span.y;
  uv = vec2(0.0);
  tint = texelFetch(tex0, ivec2(gl_InstanceID, 0), 0);
  gl_Position = vec4(x * 2.0 - 1.0, corner.y * 2.0 - 1.0, 0.0, 1.0);
}
