#version 300 es
precision highp float;
layout(std140) uniform FragmentBuffer0 {
  vec4 color;
} args;
out vec4 color;
void main() {
  color = args.color;
}
