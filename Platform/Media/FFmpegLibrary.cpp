#include <Platform/Media/FFmpegLibrary.h>

#include <Platform/Media/MediaError.h>

#include <string>
#include <variant>

#include <dlfcn.h>

namespace platform::media::detail {

namespace {

// Loaded by the names the libraries were built against, so the versions match the headers.
struct Libraries {
  void* avutil = nullptr;
  void* avcodec = nullptr;
  void* avformat = nullptr;
  void* swresample = nullptr;
  void* swscale = nullptr;
};

std::variant<FFmpeg, std::string> load() {
  Libraries libraries;
  const auto open = [](void*& handle, const std::string& name) -> std::string {
    // Never closed: the decoders and cameras made from them may live until the program ends.
    handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return {};
    const char* why = ::dlerror();
    return "FFmpeg cannot be loaded: " + (why != nullptr ? std::string(why) : name);
  };
  for (const auto& [handle, name] :
       {std::pair<void*&, std::string>{libraries.avutil, "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)},
        {libraries.avcodec, "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)},
        {libraries.avformat, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)},
        {libraries.swresample, "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR)},
        {libraries.swscale, "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR)}}) {
    if (auto error = open(handle, name); !error.empty()) return error;
  }
  FFmpeg functions;
  std::string missing;
#define DOTWELL_FFMPEG_RESOLVE(library, name)                                              \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(libraries.library, #name)); \
  if (functions.name == nullptr && missing.empty()) missing = #name;
  DOTWELL_FFMPEG_FUNCTIONS(DOTWELL_FFMPEG_RESOLVE)
#undef DOTWELL_FFMPEG_RESOLVE
  if (!missing.empty()) return "FFmpeg's libraries have no " + missing;
  return functions;
}

}  // namespace

const FFmpeg& ffmpeg() {
  static const std::variant<FFmpeg, std::string> loaded = load();
  if (const auto* error = std::get_if<std::string>(&loaded)) throw MediaError(*error);
  return std::get<FFmpeg>(loaded);
}

}  // namespace platform::media::detail
