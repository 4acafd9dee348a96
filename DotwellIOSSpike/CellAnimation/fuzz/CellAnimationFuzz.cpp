// Feeds arbitrary bytes to the cell-animation decoder: it must answer with an animation or a
// DecodeError, never crash, hang or exhaust memory, and what it answers must hold the format's
// invariants (every column inside the width, rows non-negative, colours as "#rrggbb").
//
// Mutated DEFLATE streams seldom inflate to anything the parser finds interesting, so an input
// whose first byte is 0xFF is taken as an inflated payload instead (the bytes after it), which
// is compressed here before decoding. Seeds "payload-*" are of that kind; the others are files.
#include <CellAnimation/CellAnimationFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

// Small enough that a hostile file stays cheap per run; large enough for every seed.
constexpr std::size_t kCap = std::size_t{1} << 20;

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::uint8_t> fileAround(const std::uint8_t* payload, std::size_t size) {
  std::vector<std::uint8_t> file{'P', 'X', 'C', 'A', 1};
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  file.resize(5 + deflateBound(&z, static_cast<uLong>(size)));
  z.next_in = const_cast<Bytef*>(payload);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = file.data() + 5;
  z.avail_out = static_cast<uInt>(file.size() - 5);
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  file.resize(5 + z.total_out);
  deflateEnd(&z);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> wrapped;
  std::span<const std::uint8_t> file(data, size);
  if (size > 0 && data[0] == 0xFF) {
    wrapped = fileAround(data + 1, size - 1);
    file = wrapped;
  }
  try {
    const dotwell::PixelCellAnimation animation = dotwell::PixelCellAnimationBinary::decode(file, kCap);
    check(animation.width >= 1 && animation.width <= 65535);
    check(animation.height >= 0 && animation.height <= 65535);
    check(!animation.source || !animation.source->empty());
    for (const auto& [key, hex] : animation.colorsAdded) check(hex.size() == 7 && hex[0] == '#');
    for (const auto& frame : animation.frames) {
      std::int64_t previous = -1;
      for (const auto& diff : frame.diffs) {
        check(diff.row >= 0 && diff.col >= 0 && diff.col < animation.width);
        const std::int64_t index = std::int64_t{diff.row} * animation.width + diff.col;
        check(index >= previous);  // steps never go back within a frame
        previous = index;
      }
    }
  } catch (const dotwell::PixelCellAnimationBinary::DecodeError&) {
  }
  return 0;
}
