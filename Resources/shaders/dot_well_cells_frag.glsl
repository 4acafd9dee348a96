#version 300 es
// The colouring board's pixels for the quads of "dot_well_cells_vert": what is the same across a
// cell arrives worked out (flat), so a pixel does only its own part. The renderer compiles it
// once per kind of cell, so that each pixel runs one path:
//
//   CELL_FLAT   one colour per cell (only the secret overlay, when shown, is read per pixel)
//   CELL_LABEL  an unpainted cell's grey with its number: one read of the folded number atlas
//   CELL_PLAIN  (with CELL_FLAT) the draw's one colour, worked out by the renderer: a program
//               whose output is a plain uniform and nothing else is one llvmpipe fills straight
//               into the target, eight times as fast as one that shades a value handed on by the
//               vertex function, or read from a uniform block
//
// CELL_INTERPOLATED takes the per-quad values interpolated instead of flat (see dot_well_cells_vert).
//
// Without a CELL_ define it draws both kinds, picking by the kind the vertex function passes.
// NO_SECRET leaves out the overlay, as in "dot_well_frag", whose picture this draws pixel for
// pixel (within a step of rounding).
//
// Textures as dot_well_frag's: 0 the folded number atlas, 7 the cell looks, 5 the secret overlay.
precision highp float;
precision highp int;

#if !defined(CELL_FLAT) && !defined(CELL_LABEL)
#define CELL_ANY
#endif

#ifdef CELL_PLAIN
uniform vec4 FragmentValue1;  // the colour every pixel of the draw gets
#endif
uniform sampler2D tex7;
#ifndef CELL_FLAT
uniform sampler2D tex0_s1;
#endif
#if !defined(CELL_LABEL) && !defined(NO_SECRET)
uniform sampler2D tex5_s0;
#endif

// The values the same across a quad: flat, or interpolated with CELL_INTERPOLATED (see
// dot_well_cells_vert, which is given the same define).
#ifdef CELL_INTERPOLATED
#define PER_QUAD
#else
#define PER_QUAD flat
#endif
in vec2 board;  // interpolated: the board position is affine in the view
PER_QUAD in vec2 cellOrigin;
PER_QUAD in vec3 base;
PER_QUAD in vec4 labelAt;
PER_QUAD in vec4 labelChannel;
PER_QUAD in float secretWeight;
PER_QUAD in vec4 tint;
PER_QUAD in vec4 inkBox;
// The board's saturation: read from the block, it would cost a gather a pixel (see
// pixel_unity_vert); handed on, it is a load (or, interpolated, the plane's constant).
PER_QUAD in float saturation;
out vec4 fragColor;

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
#ifdef CELL_PLAIN
  fragColor = FragmentValue1;
  return;
#endif
  vec3 result = base;
#ifndef CELL_FLAT
  {
#ifdef CELL_LABEL
    // A run's quad spans several cells: the pixel's own is the one its centre falls in (the
    // boundaries through pixel centres are drawn over by the full-view shader). Outside its
    // number's inked part the cell shows its grey, as where no quad of a number reaches.
    vec2 local = board - floor(board);  // 0..1 inside the cell, y downwards
    float inked = local.x >= inkBox.x && local.x <= inkBox.z && local.y >= inkBox.y && local.y <= inkBox.w ? 1.0 : 0.0;
#else
    vec2 local = board - cellOrigin;  // 0..1 inside the cell, y downwards
    float inked = 1.0;
#endif
    vec4 quarters = texture(tex0_s1, labelAt.xy + vec2(0.2, -0.2) * local);
    vec3 labelled = mix(base, vec3(0.12), dot(quarters, labelChannel) * labelAt.z * inked);
#ifdef CELL_ANY
    result = labelAt.w == 1.0 ? labelled : result;
#else
    result = labelled;
#endif
  }
#endif
#if !defined(CELL_LABEL) && !defined(NO_SECRET)
  {
    // Secret drawings keep the picture hidden under the overlay until it fades out (the weight is
    // 0 for the cells it does not cover).
    float rows = float(textureSize(tex7, 0).y);
    vec4 o = texture(tex5_s0, vec2(board.x, rows - board.y) / 16.0);
    result = mix(result, o.rgb, o.a * secretWeight);
  }
#endif
  float l = luminance(result);
  result = mix(vec3(l), result, saturation);
  fragColor = vec4(clamp(result, 0.0, 1.0), 1.0) * tint;
}
