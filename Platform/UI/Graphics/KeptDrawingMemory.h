#pragma once
// Memory kept for drawings to come, and how to give it back: the surfaces a thread keeps for its
// next canvases of the same size, and the one large pixel mapping kept for the next bitmap of its
// size. Both serve frames drawn again and again at one size; a caller that knows such frames are
// over (a screen that closed) gives them back, and the next canvas or bitmap takes fresh memory.
#include <cstddef>

namespace platform::ui {

/// Frees the calling thread's kept canvas surfaces and the kept pixel mapping (any thread's).
void releaseKeptDrawingMemory();

namespace detail {
/// Unmaps the large pixel mapping kept for the next bitmap of its size, if one is kept.
void releaseKeptPixels() noexcept;
/// The bytes of the pixel mapping kept (0 when none is; tests).
std::size_t keptPixelBytes() noexcept;
}  // namespace detail

}  // namespace platform::ui
