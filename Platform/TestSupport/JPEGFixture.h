#pragma once
// JPEG files made on the spot for tests of decoding: a 64 × 48 (or any size) gradient, baseline,
// progressive, greyscale or Adobe CMYK. Header-only: a test target that includes it links libjpeg.
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include <jpeglib.h>

namespace platform::test {

enum class JPEGKind { Baseline, Progressive, Grey, AdobeCMYK };

// A 64 × 48 picture: red rises left to right, green top to bottom, blue fixed; as a JPEG file.
inline std::vector<std::uint8_t> encodeTestJPEG(JPEGKind kind, int width = 64, int height = 48) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  switch (kind) {
    case JPEGKind::Grey:
      info.input_components = 1;
      info.in_color_space = JCS_GRAYSCALE;
      break;
    case JPEGKind::AdobeCMYK:
      info.input_components = 4;
      info.in_color_space = JCS_CMYK;
      break;
    default:
      info.input_components = 3;
      info.in_color_space = JCS_RGB;
  }
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (kind == JPEGKind::Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * info.input_components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const auto r = static_cast<JSAMPLE>(x * 255 / (width - 1));
      const auto g = static_cast<JSAMPLE>(y * 255 / (height - 1));
      JSAMPLE* p = row.data() + static_cast<std::size_t>(x) * info.input_components;
      if (kind == JPEGKind::Grey) {
        p[0] = g;
      } else if (kind == JPEGKind::AdobeCMYK) {
        // Inverted as Adobe writes it: 255 is no ink. No black ink, so the colour is C, M, Y alone.
        p[0] = r;
        p[1] = g;
        p[2] = 64;
        p[3] = 255;
      } else {
        p[0] = r;
        p[1] = g;
        p[2] = 64;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(out, out + outSize);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// `jpeg` with a camera-data (APP1 "Exif") segment recording `orientation` put right after its
// start-of-image marker: a little-endian TIFF header and one directory of one entry.
inline std::vector<std::uint8_t> withExifOrientation(const std::vector<std::uint8_t>& jpeg, int orientation,
                                                     bool bigEndian = false) {
  std::vector<std::uint8_t> tiff;
  auto u16 = [&](unsigned v) {
    if (bigEndian) {
      tiff.push_back(static_cast<std::uint8_t>(v >> 8));
      tiff.push_back(static_cast<std::uint8_t>(v));
    } else {
      tiff.push_back(static_cast<std::uint8_t>(v));
      tiff.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  };
  auto u32 = [&](unsigned v) {
    if (bigEndian) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  };
  tiff.push_back(bigEndian ? 'M' : 'I');
  tiff.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  u32(8);                                   // the first directory follows the header
  u16(1);                                   // one entry
  u16(0x0112);                              // orientation
  u16(3);                                   // SHORT
  u32(1);                                   // one value
  u16(static_cast<unsigned>(orientation));  // the value, padded to four bytes
  u16(0);
  u32(0);  // no further directory
  std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const std::size_t length = segment.size() - 2;
  segment[2] = static_cast<std::uint8_t>(length >> 8);
  segment[3] = static_cast<std::uint8_t>(length);
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace platform::test
