#version 300 es
precision highp float;
layout(std140) uniform Colors {
  vec4 color;
} args;
out vec4 color;
void main() {
  color = args.color;
}
