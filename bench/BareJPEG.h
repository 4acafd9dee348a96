#pragma once
// The peer of the JPEG benchmarks: libjpeg-turbo used bare, decoding into RGBA at a DCT scale
// (in eighths), with no checks, bounds or conversions of ours.
#include <cstdio>
#include <cstdint>
#include <vector>

#include <jpeglib.h>

namespace bench {

inline void bareJPEGDecode(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& pixels,
                           unsigned scaleEighths = 8) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  info.scale_num = scaleEighths;
  info.scale_denom = 8;
  jpeg_start_decompress(&info);
  pixels.resize(std::size_t{info.output_width} * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + std::size_t{info.output_scanline} * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

}  // namespace bench
