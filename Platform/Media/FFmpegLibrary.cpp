/*
 * Opens FFmpeg's five libraries at run time and fills a table of function pointers from them, all
 * or nothing. The outcome, table or error text, is kept for the life of the process, and ffmpeg()
 * hands out the table or throws the text.
 */
#include <Platform/Media/FFmpegLibrary.h>

#include <Platform/Core/SharedLibrary.h>
#include <Platform/Media/MediaError.h>

#include <optional>
#include <string>

namespace platform::media::detail {

namespace {

struct Loaded {
  std::optional<FFmpeg> functions;
  std::string failure;
};

Loaded load() {
  // By the names of the versions the headers are of.
  struct {
    void* avutil;
    void* avcodec;
    void* avformat;
    void* swresample;
    void* swscale;
  } libraries{};
  // Each name carries the major version of the headers compiled against, because struct layouts
  // and signatures may differ between major versions.
  const std::pair<void**, std::string> names[] = {
      {&libraries.avutil, "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)},
      {&libraries.avcodec, "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)},
      {&libraries.avformat, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)},
      {&libraries.swresample, "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR)},
      {&libraries.swscale, "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR)}};
  std::string failure;
  for (const auto& [handle, name] : names) {
    *handle = loadSharedLibrary(name, failure);
    if (*handle == nullptr) return {std::nullopt, "FFmpeg cannot be loaded: " + failure};
  }
  FFmpeg functions;
// Expanded once per entry of the function list: the pointer type comes from the header's
// declaration and the symbol name from the same token, so the two cannot drift apart. The first
// missing symbol returns from load().
#define DOTWELL_FFMPEG_RESOLVE(library, name)                                                          \
  functions.name = reinterpret_cast<decltype(&::name)>(sharedLibrarySymbol(libraries.library, #name)); \
  if (functions.name == nullptr) return {std::nullopt, "FFmpeg's libraries have no " #name};
  DOTWELL_FFMPEG_FUNCTIONS(DOTWELL_FFMPEG_RESOLVE)
#undef DOTWELL_FFMPEG_RESOLVE
  return {functions, {}};
}

}  // namespace

const FFmpeg& ffmpeg() {
  // Initialised once even when several threads arrive together. load() returns its failure instead
  // of throwing, since a static whose initialiser throws would be initialised again on the next
  // call.
  static const Loaded loaded = load();
  if (!loaded.functions) throw MediaError(loaded.failure);
  return *loaded.functions;
}

}  // namespace platform::media::detail
