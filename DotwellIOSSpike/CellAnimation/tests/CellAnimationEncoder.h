#pragma once
// Writes cell-animation files for tests, benchmarks and samples. The app only reads the format;
// this encoder exists so fixtures are built from values instead of hand-made byte strings.
//
//   PayloadWriter w;                      // raw payload bytes, for malformed-file cases
//   w.u8(0).u16(4).u16(4).varint(0);
//   std::string file = pxcaFile(w.bytes());
//
//   std::string file = encodeAnimation(animation);   // a well-formed file from a value
#include <CellAnimation/CellAnimationFile.h>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dotwell::test {

/// Raw payload bytes in the layout's primitive encodings. Pure value.
class PayloadWriter {
 public:
  PayloadWriter& u8(std::uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  PayloadWriter& u16(std::uint16_t v) {
    return u8(static_cast<std::uint8_t>(v & 0xFF)).u8(static_cast<std::uint8_t>(v >> 8));
  }
  PayloadWriter& varint(std::uint32_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    return u8(static_cast<std::uint8_t>(v));
  }
  PayloadWriter& zigzag(std::int32_t v) {
    return varint((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31));
  }
  PayloadWriter& raw(std::string_view b) {
    bytes_.append(b);
    return *this;
  }
  PayloadWriter& text(std::string_view s) { return varint(static_cast<std::uint32_t>(s.size())).raw(s); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

/// `data` as one raw DEFLATE stream (no zlib or gzip wrapper).
inline std::string deflateRaw(std::string_view data, int level = 9) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

/// Header ("PXCA" and `version`) followed by `compressed` as it is.
inline std::string pxcaHeader(std::string_view compressed, std::uint8_t version = 1) {
  std::string file = "PXCA";
  file.push_back(static_cast<char>(version));
  file.append(compressed);
  return file;
}

/// A whole file around an inflated payload.
inline std::string pxcaFile(std::string_view payload, std::uint8_t version = 1) {
  return pxcaHeader(deflateRaw(payload), version);
}

/// The inflated payload of `animation`. Each frame's diffs must be in non-decreasing cell order
/// (the format stores steps). With `commonDurationMs`, flags bit 0 is set and no frame stores its
/// own duration.
inline std::string encodePayload(const PixelCellAnimation& animation,
                                 std::optional<std::uint32_t> commonDurationMs = std::nullopt) {
  PayloadWriter w;
  w.u8(commonDurationMs ? 0x01 : 0x00)
      .u16(static_cast<std::uint16_t>(animation.width))
      .u16(static_cast<std::uint16_t>(animation.height))
      .text(animation.source.value_or(""));
  w.varint(static_cast<std::uint32_t>(animation.colorsAdded.size()));
  for (const auto& [key, hex] : animation.colorsAdded) {
    w.zigzag(key);
    for (int i = 0; i < 3; ++i) w.u8(static_cast<std::uint8_t>(std::stoul(hex.substr(1 + 2 * i, 2), nullptr, 16)));
  }
  w.varint(static_cast<std::uint32_t>(animation.frames.size()));
  if (commonDurationMs) w.varint(*commonDurationMs);
  for (const auto& frame : animation.frames) {
    if (!commonDurationMs) w.varint(frame.durationMs);
    w.varint(static_cast<std::uint32_t>(frame.diffs.size()));
    std::uint64_t previous = 0;
    for (const auto& diff : frame.diffs) {
      const std::uint64_t index = static_cast<std::uint64_t>(diff.row) * static_cast<std::uint64_t>(animation.width) +
                                  static_cast<std::uint64_t>(diff.col);
      if (index < previous) throw std::invalid_argument("diffs out of cell order");
      w.varint(static_cast<std::uint32_t>(index - previous));
      w.zigzag(diff.color);
      previous = index;
    }
  }
  return w.bytes();
}

inline std::string encodeAnimation(const PixelCellAnimation& animation,
                                   std::optional<std::uint32_t> commonDurationMs = std::nullopt) {
  return pxcaFile(encodePayload(animation, commonDurationMs));
}

}  // namespace dotwell::test
