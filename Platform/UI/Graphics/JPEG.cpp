// JPEG decoding over libjpeg(-turbo).
//
// libjpeg reports fatal errors through a callback that must not return; it jumps back (longjmp)
// to the decoding function. C++ objects must not live in the frames it jumps over, so everything
// with a destructor is kept in `DecodeState`, owned by the caller, and the function holding the
// jump target (`runDecode`) has only plain locals.
#include <Platform/UI/Graphics/JPEG.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <cstring>
#include <limits>

#include <jerror.h>
#include <jpeglib.h>

namespace platform::ui {
namespace {

constexpr std::size_t kMaxJPEGPixels = std::size_t{1} << 28;
// A progressive file may hold any number of scans and each one costs a pass over the whole
// picture; real encoders write about ten. More than this is an attack, not a picture.
constexpr int kMaxJPEGScans = 256;

struct JPEGErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool truncated = false;
};

[[noreturn]] void failJPEG(j_common_ptr info) {
  auto* errors = reinterpret_cast<JPEGErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

void noteJPEGMessage(j_common_ptr info, int level) {
  // Level -1 is a warning about the data. A premature end is the one we refuse: libjpeg would
  // fill the rest of the picture with grey and call it a success.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JPEGErrorManager*>(info->err)->truncated = true;
}

void quietJPEGOutput(j_common_ptr) {}

void limitJPEGScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJPEGScans) failJPEG(info);
}

struct DecodeState {
  jpeg_decompress_struct info{};
  JPEGErrorManager errors{};
  jpeg_progress_mgr progress{};
  bool created = false;
  std::optional<Bitmap> picture;
  std::vector<JSAMPLE> cmykRow;  // rows of four-component files are converted from here
  const JPEGScanHandler* onScan = nullptr;
  // The DCT scale, in eighths: 8 decodes at full size, 1 at an eighth of each side.
  int scaleEighths = 8;

  DecodeState() = default;
  DecodeState(const DecodeState&) = delete;
  DecodeState& operator=(const DecodeState&) = delete;
  ~DecodeState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Adobe writes CMYK inverted (0 is full ink); others write it straight.
void cmykRowToRGBA(const JSAMPLE* cmyk, std::uint8_t* rgba, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    const int c = inverted ? cmyk[0] : 255 - cmyk[0];
    const int m = inverted ? cmyk[1] : 255 - cmyk[1];
    const int y = inverted ? cmyk[2] : 255 - cmyk[2];
    const int k = inverted ? cmyk[3] : 255 - cmyk[3];
    rgba[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    rgba[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    rgba[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    rgba[3] = 255;
  }
}

void installErrorManager(DecodeState& state) {
  state.info.err = jpeg_std_error(&state.errors.base);
  state.errors.base.error_exit = failJPEG;
  state.errors.base.emit_message = noteJPEGMessage;
  state.errors.base.output_message = quietJPEGOutput;
}

// Called after the caller's setjmp, so a failure in here jumps back to it.
void openDecompress(DecodeState& state, std::span<const std::uint8_t> bytes) {
  jpeg_create_decompress(&state.info);
  state.created = true;
  jpeg_mem_src(&state.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// One output pass into `state.picture`. Only plain locals: see the top of the file.
void readJPEGPass(DecodeState& state) {
  jpeg_decompress_struct& info = state.info;
  Bitmap& picture = *state.picture;
  const bool cmyk = info.out_color_space == JCS_CMYK;
  while (info.output_scanline < info.output_height) {
    std::uint8_t* row = picture.data() + static_cast<std::size_t>(info.output_scanline) * picture.stride();
    JSAMPROW target = cmyk ? state.cmykRow.data() : row;
    if (jpeg_read_scanlines(&info, &target, 1) != 1) failJPEG(reinterpret_cast<j_common_ptr>(&info));
    if (cmyk) cmykRowToRGBA(state.cmykRow.data(), row, static_cast<int>(info.output_width), info.saw_Adobe_marker);
  }
}

bool runDecode(DecodeState& state, std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
  jpeg_decompress_struct& info = state.info;
  installErrorManager(state);
  if (setjmp(state.errors.jump) != 0) return false;

  openDecompress(state, bytes);
  state.progress.progress_monitor = limitJPEGScans;
  info.progress = &state.progress;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (info.image_width == 0 || info.image_height == 0) return false;
  const std::uint64_t pixels = std::uint64_t{info.image_width} * info.image_height;
  if (pixels > std::min<std::uint64_t>(maxPixels, kMaxJPEGPixels)) return false;
  if (info.image_width > static_cast<unsigned>(std::numeric_limits<int>::max() / 4)) return false;

  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    info.out_color_space = JCS_CMYK;
    state.cmykRow.resize(static_cast<std::size_t>(info.image_width) * 4);
  } else {
    info.out_color_space = JCS_EXT_RGBA;  // opaque: libjpeg-turbo writes 0xFF alpha
  }
  const bool progressive = state.onScan != nullptr && jpeg_has_multiple_scans(&info);
  info.buffered_image = progressive ? TRUE : FALSE;
  info.scale_num = static_cast<unsigned>(state.scaleEighths);
  info.scale_denom = 8;
  if (!jpeg_start_decompress(&info)) return false;
  if (state.cmykRow.size() < static_cast<std::size_t>(info.output_width) * 4)
    state.cmykRow.resize(static_cast<std::size_t>(info.output_width) * 4);
  // Every pass writes every row before the picture is shown or returned; a failed decode drops it.
  state.picture.emplace(static_cast<int>(info.output_width), static_cast<int>(info.output_height), Bitmap::Uncleared{});

  if (!progressive) {
    readJPEGPass(state);
  } else {
    // One output pass per scan the input completes; the pass after the last scan is the final
    // picture. Finishing a pass reads on to the next scan's start (or the end of the file).
    for (;;) {
      if (!jpeg_start_output(&info, info.input_scan_number)) return false;
      readJPEGPass(state);
      if (!jpeg_finish_output(&info)) return false;
      if (state.errors.truncated) return false;
      if (jpeg_input_complete(&info)) break;
      (*state.onScan)(info.output_scan_number, *state.picture, false);
    }
  }
  if (state.errors.truncated) return false;
  if (!jpeg_finish_decompress(&info)) return false;
  return !state.errors.truncated;
}

std::optional<Bitmap> decodeJPEGWith(std::span<const std::uint8_t> bytes, const JPEGScanHandler* onScan,
                                     std::size_t maxPixels, int scaleEighths = 8) {
  if (!looksLikeJPEG(bytes) || bytes.size() > std::numeric_limits<unsigned long>::max()) return std::nullopt;
  auto state = std::make_unique<DecodeState>();
  state->onScan = onScan;
  state->scaleEighths = scaleEighths;
  if (!runDecode(*state, bytes, maxPixels)) return std::nullopt;
  std::optional<Bitmap> picture = std::move(state->picture);
  if (onScan != nullptr && picture) (*onScan)(static_cast<int>(state->info.input_scan_number), *picture, true);
  return picture;
}

// The size in the frame header, read with libjpeg's own parser (markers before the frame
// skipped as it skips them). Plain locals only, as in `runDecode`.
bool readJPEGHeader(DecodeState& state, std::span<const std::uint8_t> bytes, int& width, int& height) {
  jpeg_decompress_struct& info = state.info;
  installErrorManager(state);
  if (setjmp(state.errors.jump) != 0) return false;
  openDecompress(state, bytes);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (info.image_width == 0 || info.image_height == 0) return false;
  if (info.image_width > 65535 || info.image_height > 65535) return false;
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  return true;
}

}  // namespace

std::optional<JPEGDimensions> jpegDimensions(std::span<const std::uint8_t> bytes) {
  if (!looksLikeJPEG(bytes) || bytes.size() > std::numeric_limits<unsigned long>::max()) return std::nullopt;
  auto state = std::make_unique<DecodeState>();
  int width = 0, height = 0;
  if (!readJPEGHeader(*state, bytes, width, height)) return std::nullopt;
  return JPEGDimensions{width, height};
}

std::optional<Bitmap> decodeJPEGAtLeast(std::span<const std::uint8_t> bytes, int minLongSide, std::size_t maxPixels) {
  const auto size = jpegDimensions(bytes);
  if (!size) return std::nullopt;
  if (static_cast<std::uint64_t>(size->width) * static_cast<std::uint64_t>(size->height) > maxPixels)
    return std::nullopt;
  // The smallest scale (in eighths) whose longer side still reaches `minLongSide`; libjpeg rounds
  // scaled sides up, as the same ceiling does here.
  const int longSide = std::max(size->width, size->height);
  int eighths = 8;
  if (minLongSide > 0) {
    for (int e = 1; e < 8; ++e) {
      if ((static_cast<std::int64_t>(longSide) * e + 7) / 8 >= minLongSide) {
        eighths = e;
        break;
      }
    }
  }
  return decodeJPEGWith(bytes, nullptr, maxPixels, eighths);
}

bool looksLikeJPEG(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<Bitmap> decodeJPEG(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
  return decodeJPEGWith(bytes, nullptr, maxPixels);
}

std::optional<Bitmap> decodeJPEGProgressively(std::span<const std::uint8_t> bytes, const JPEGScanHandler& onScan,
                                              std::size_t maxPixels) {
  if (!onScan) return decodeJPEG(bytes, maxPixels);
  return decodeJPEGWith(bytes, &onScan, maxPixels);
}

namespace {

struct EncodeState {
  jpeg_compress_struct info{};
  JPEGErrorManager errors{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  ~EncodeState() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

// Called after the caller's setjmp; a failure in here jumps back to it.
void encodeRows(EncodeState& state, const Bitmap& bitmap, int quality) {
  jpeg_create_compress(&state.info);
  state.created = true;
  jpeg_mem_dest(&state.info, &state.buffer, &state.size);
  state.info.image_width = static_cast<JDIMENSION>(bitmap.width());
  state.info.image_height = static_cast<JDIMENSION>(bitmap.height());
  // The rows go in as they are stored, R, G, B and a fourth byte the encoder skips.
  state.info.input_components = 4;
  state.info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&state.info);
  jpeg_set_quality(&state.info, quality, TRUE);
  jpeg_start_compress(&state.info, TRUE);
  while (state.info.next_scanline < state.info.image_height) {
    // libjpeg takes rows as non-const pointers but only reads them.
    JSAMPROW rows[1] = {
        const_cast<JSAMPLE*>(bitmap.data() + static_cast<std::size_t>(state.info.next_scanline) * bitmap.stride())};
    jpeg_write_scanlines(&state.info, rows, 1);
  }
  jpeg_finish_compress(&state.info);
}

bool encodeJPEGInto(EncodeState& state, const Bitmap& bitmap, int quality) {
  state.info.err = jpeg_std_error(&state.errors.base);
  state.errors.base.error_exit = failJPEG;
  state.errors.base.output_message = quietJPEGOutput;
  if (setjmp(state.errors.jump) != 0) return false;
  encodeRows(state, bitmap, quality);
  return true;
}

}  // namespace

std::vector<std::uint8_t> Bitmap::encodeJPEG(int quality) const {
  if (isEmpty() || width_ > 65535 || height_ > 65535) return {};
  EncodeState state;
  if (!encodeJPEGInto(state, *this, std::clamp(quality, 1, 100)) || !state.buffer) return {};
  return std::vector<std::uint8_t>(state.buffer, state.buffer + state.size);
}

}  // namespace platform::ui
