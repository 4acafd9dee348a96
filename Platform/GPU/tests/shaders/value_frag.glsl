#version 300 es
precision highp float;
uniform vec4 FragmentValue1;
out vec4 color;
void main() { color = FragmentValue1; }
