#version 300 es
// The board's cell looks, worked out on the GPU from the cell states and the palette whenever the
// states change: one fragment a cell, drawn with pixel_unity_vert into a texture of the board's
// size (texel (x, y) of the looks is texel (x, y) of the states, rows bottom-up). The board's
// shaders then read one texel a pixel (or a corner) instead of the state and a dependent palette
// read: on a software rasteriser each read is a gather for every pixel of the screen, and the
// looks are made once a change for each cell instead.
//
//   tex1 cell states: R the palette position s as s / 64 (64: past the palette), G 255
//        paintable, B painted (top bit), A 255
//   tex2 palette, 8 x 8: entry i at (i mod 8, i div 8); the white of cells without colour right
//        after the last colour when there is room for it, the entries after it transparent black
// Palettes past 64 colours would all show white past the 64th under a position over 64, so they
// come wide: the palette 16 entries a row (its width tells), each with its white and a
// transparent entry after it, and the state's R names the slot itself, 255 - A its high byte.
//
// A look: RGB the colour of the cell's palette entry (white past the palette), A what the cell
// shows: 0-229 unpainted, its palette position (the label's slot; 229 for any past it, which
// wide palettes alone reach and which have no label); 232 + 1 when painted with the
// tile + 2 when the cell is the background's (no colour: the secret overlay leaves it alone).
// The selection is not in it: the shaders compare the position with the uniform block's.
precision highp float;
precision highp int;

uniform sampler2D tex1;
uniform sampler2D tex2;

out vec4 fragColor;

vec4 paletteEntry(float i, float width) {
  float row = floor(i / width);
  return texelFetch(tex2, ivec2(int(i - row * width), int(row)), 0);
}

void main() {
  vec4 state = texelFetch(tex1, ivec2(gl_FragCoord.xy), 0);
  float width = float(textureSize(tex2, 0).x);
  bool wide = width > 8.5;
  // Red holds the position over 64, to the nearest step of a byte; a wide palette's the slot.
  float slot = wide ? floor(state.r * 255.0 + 0.5) + 256.0 * floor((1.0 - state.a) * 255.0 + 0.5)
                    : floor(state.r * 64.0 + 0.5);
  vec4 entry = paletteEntry(wide ? slot : min(slot, 63.0), width);
  // Cells without colour show the white entry after the last colour: the entry after theirs is
  // empty, or past the palette (at 63 the white entry itself tells; 64 names no entry). A wide
  // palette always has the empty entry after its white.
  bool background = !wide && slot > 62.5 ? slot > 63.5 || all(greaterThan(entry, vec4(0.998)))
                                         : paletteEntry(slot + 1.0, width).a < 0.5;
  bool paintable = state.g > 0.5;
  bool painted = state.b > 0.5;
  float code = paintable && !painted ? min(slot, 229.0)
                                     : 232.0 + (paintable ? 1.0 : 0.0) + (background ? 2.0 : 0.0);
  fragColor = vec4(!wide && slot > 63.5 ? vec3(1.0) : entry.rgb, code / 255.0);
}
