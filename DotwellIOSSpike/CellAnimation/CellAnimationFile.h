#pragma once
// The cell-animation file ("PXCA"): a decoded animation and the decoder of its bytes.
//
// A file is the four bytes "PXCA", a version byte (1), then one raw DEFLATE stream. Inflated, it
// holds flags, width, height, a source text, palette entries and frames of cell diffs, all packed
// as little-endian 16-bit fields and LEB128 varints (zig-zag for signed values).
//
// The decoder trusts nothing in the file: inflation stops at a size cap, every announced count is
// held against the bytes left before room is made for it, cell indices accumulate in 64 bits and a
// cell whose row does not fit the diff's row field is refused. Every malformed file ends in exactly
// one DecodeError and leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// One cell during one frame. Pure value. The default constructor leaves the fields unset, so the
/// decoder can size a frame's list before filling it without clearing it first; build diffs with
/// all three values.
struct PixelCellAnimationDiff {
  PixelCellAnimationDiff() noexcept {}
  PixelCellAnimationDiff(std::int32_t r, std::int32_t c, std::int32_t k) noexcept : row(r), col(c), color(k) {}

  std::int32_t row;
  std::int32_t col;
  /// 0: empty cell; k > 0: colour key k; -k: colour key k in the cell's second state.
  std::int32_t color;

  bool operator==(const PixelCellAnimationDiff&) const = default;
};

/// One frame: how long it shows and the cells that differ from the drawing meanwhile. Pure value.
struct PixelCellAnimationFrame {
  std::uint32_t durationMs = 0;
  std::vector<PixelCellAnimationDiff> diffs;

  bool operator==(const PixelCellAnimationFrame&) const = default;
};

/// A decoded animation. Pure value.
struct PixelCellAnimation {
  /// Cells per row, 1...65535: the divisor that turns a cell index into row and column.
  int width = 1;
  /// Rows as stored, 0...65535; not used to bound the cells.
  int height = 0;
  /// Absent when the file stores an empty text.
  std::optional<std::string> source;
  /// Colour key to "#rrggbb" (lower-case hexadecimal).
  std::map<std::int32_t, std::string> colorsAdded;
  std::vector<PixelCellAnimationFrame> frames;

  bool operator==(const PixelCellAnimation&) const = default;
};

namespace PixelCellAnimationBinary {

/// The default cap on a file's inflated payload. Real animations inflate to a few hundred
/// kilobytes; the cap keeps a small hostile file (DEFLATE expands up to ~1000:1) from growing
/// without bound.
inline constexpr std::size_t kDefaultMaxInflatedBytes = std::size_t{8} << 20;

/// Why a file did not decode. Thrown by decode(); carries the case and, for unsupportedVersion,
/// the version byte.
class DecodeError : public std::runtime_error {
 public:
  enum class Case {
    unsupportedVersion,
    payloadTooShort,
    badMagic,
    inflateFailed,
    truncated,
    widthZero,
    invalidUTF8,
    varintTooLong,
    /// The payload inflates to more than the cap the caller set.
    payloadTooLarge,
    /// A cell index whose row does not fit a diff's 32-bit row.
    cellOutOfRange,
  };

  explicit DecodeError(Case kind, std::uint8_t version = 0);

  Case kind() const { return kind_; }
  /// The version byte (unsupportedVersion only; 0 otherwise).
  std::uint8_t version() const { return version_; }
  /// The case name, with the version byte in parentheses for unsupportedVersion:
  /// "truncated", "unsupportedVersion(2)".
  std::string text() const { return what(); }

 private:
  Case kind_;
  std::uint8_t version_;
};

/// The case name alone ("widthZero").
std::string_view toString(DecodeError::Case kind);

/// Decodes one file. Throws DecodeError; never anything else but std::bad_alloc. Any thread.
PixelCellAnimation decode(std::span<const std::uint8_t> file, std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes);
PixelCellAnimation decode(std::string_view file, std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes);

}  // namespace PixelCellAnimationBinary

}  // namespace dotwell
