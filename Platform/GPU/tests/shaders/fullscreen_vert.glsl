#version 300 es
// One triangle over the whole target from the vertex index alone; uv is 0…1 across the target.
layout(std140) uniform VertexBuffer0 {
  vec4 tint;
} vertexArgs;
out vec2 uv;
out vec4 tint;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  uv = p;
  tint = vertexArgs.tint;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
