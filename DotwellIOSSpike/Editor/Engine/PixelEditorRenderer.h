#pragma once
// `PixelEditorRenderer`: the editing session as one RGBA image, one pixel per cell, row after
// row from the top, straight (not premultiplied) alpha: the picture with the inactive layer at
// 35 % opacity, the pending preview over it (cleared cells transparent, preview cells in their
// own colours), selected cells moved 35 % toward blue, and the brush footprint moved 60 % toward
// its colour. The buffer is reused between renders and reallocated only when the grid size
// changes. What the canvas draws around the cells is the canvas's own.
//
// One per canvas; main loop, like the session.
#include <cstdint>
#include <vector>

namespace dotwell {

class PixelEditorSession;

class PixelEditorRenderer {
 public:
  /// n × n × 4 bytes after a render.
  std::vector<std::uint8_t> buffer;

  const std::vector<std::uint8_t>& render(const PixelEditorSession& session);
};

}  // namespace dotwell
