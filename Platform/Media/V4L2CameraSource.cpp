// A V4L2 camera through FFmpeg's device layer: the demuxer reads the driver's frames (raw or
// MJPEG), the decoder and swscale turn them into BGRA, on a reading thread of the source's own.
// The demuxer's blocking read is interrupted by the stop flag, so `stop` returns within a frame.
#include <Platform/Core/SharedLibrary.h>
#include <Platform/Media/CameraSource.h>
#include <Platform/Media/FFmpegLibrary.h>
#include <Platform/Media/MediaError.h>
#include <Platform/Media/MediaLog.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavdevice/version.h>
}

namespace platform::media {
namespace {

using detail::ffmpeg;

// FFmpeg's device layer is loaded when a camera is first opened, not with the program: with the
// capture, filter and speech libraries it brings (some fifty) it would add tens of milliseconds to
// every launch, for a camera most launches never open. It stays loaded: the formats it registers
// live in it. FFmpeg's own libraries come first, loaded as for a video.
bool devicesRegistered() {
  static const bool registered = [] {
    try {
      (void)ffmpeg();
    } catch (const MediaError& e) {
      mediaLog().error("the camera cannot be read: {}", e.what());
      return false;
    }
    const std::string name = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
    std::string failure;
    void* library = loadSharedLibrary(name, failure);
    if (library == nullptr) {
      mediaLog().error("the camera's device layer cannot be loaded: {}", failure);
      return false;
    }
    auto* registerAll = reinterpret_cast<void (*)()>(sharedLibrarySymbol(library, "avdevice_register_all"));
    if (registerAll == nullptr) {
      mediaLog().error("the camera's device layer has no avdevice_register_all");
      return false;
    }
    registerAll();
    return true;
  }();
  return registered;
}

class V4L2CameraSource final : public CameraSource {
 public:
  explicit V4L2CameraSource(std::string path) : path_(std::move(path)) {}
  ~V4L2CameraSource() override {
    stop();
    close();
  }

  OpenResult open() override {
    // The driver's own answer first: FFmpeg folds every failure into one code.
    const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM ? OpenResult::Denied : OpenResult::Failed;
    ::close(fd);
    if (!devicesRegistered()) return OpenResult::Failed;
    const AVInputFormat* format = ffmpeg().av_find_input_format("video4linux2");
    if (format == nullptr) return OpenResult::Failed;
    // 1280 × 720 when the camera offers it, else whatever it gives by default.
    for (const bool preferred : {true, false}) {
      AVDictionary* options = nullptr;
      if (preferred) ffmpeg().av_dict_set(&options, "video_size", "1280x720", 0);
      input_ = ffmpeg().avformat_alloc_context();
      input_->interrupt_callback = {&V4L2CameraSource::interrupted, this};
      const int rc = ffmpeg().avformat_open_input(&input_, path_.c_str(), format, &options);
      ffmpeg().av_dict_free(&options);
      if (rc == 0) break;
      input_ = nullptr;  // freed by the failed open
      if (!preferred) return OpenResult::Failed;
    }
    if (ffmpeg().avformat_find_stream_info(input_, nullptr) < 0) return failOpen();
    const AVCodec* codec = nullptr;
    stream_ = ffmpeg().av_find_best_stream(input_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || codec == nullptr) return failOpen();
    decoder_ = ffmpeg().avcodec_alloc_context3(codec);
    if (decoder_ == nullptr ||
        ffmpeg().avcodec_parameters_to_context(decoder_, input_->streams[stream_]->codecpar) < 0 ||
        ffmpeg().avcodec_open2(decoder_, codec, nullptr) < 0)
      return failOpen();
    return OpenResult::Opened;
  }

  void start(FrameHandler onFrame, EndHandler onEnd) override {
    if (input_ == nullptr || reader_.joinable()) return;
    stopping_ = false;
    reader_ = std::thread([this, onFrame = std::move(onFrame), onEnd = std::move(onEnd)] { read(onFrame, onEnd); });
  }

  void stop() override {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
  }

 private:
  static int interrupted(void* self) { return static_cast<V4L2CameraSource*>(self)->stopping_.load() ? 1 : 0; }

  OpenResult failOpen() {
    close();
    return OpenResult::Failed;
  }

  void close() {
    if (scaler_ != nullptr) ffmpeg().sws_freeContext(scaler_);
    scaler_ = nullptr;
    if (decoder_ != nullptr) ffmpeg().avcodec_free_context(&decoder_);
    if (input_ != nullptr) ffmpeg().avformat_close_input(&input_);
  }

  void read(const FrameHandler& onFrame, const EndHandler& onEnd) {
    AVPacket* packet = ffmpeg().av_packet_alloc();
    AVFrame* frame = ffmpeg().av_frame_alloc();
    const AVRational timeBase = input_->streams[stream_]->time_base;
    bool ended = false;
    while (!stopping_) {
      const int rc = ffmpeg().av_read_frame(input_, packet);
      if (rc == AVERROR(EAGAIN)) continue;
      if (rc < 0) {
        ended = !stopping_;
        break;
      }
      if (packet->stream_index == stream_ && ffmpeg().avcodec_send_packet(decoder_, packet) == 0) {
        while (ffmpeg().avcodec_receive_frame(decoder_, frame) == 0) {
          if (auto converted = convert(frame, timeBase)) onFrame(std::move(converted));
          ffmpeg().av_frame_unref(frame);
        }
      }
      ffmpeg().av_packet_unref(packet);
    }
    ffmpeg().av_frame_free(&frame);
    ffmpeg().av_packet_free(&packet);
    if (ended) {
      mediaLog().warning("camera {} stopped delivering frames", path_);
      onEnd();
    }
  }

  std::shared_ptr<const CameraFrame> convert(const AVFrame* frame, AVRational timeBase) {
    if (frame->width <= 0 || frame->height <= 0 || frame->width > 8192 || frame->height > 8192) return nullptr;
    scaler_ = ffmpeg().sws_getCachedContext(scaler_, frame->width, frame->height,
                                            static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                            AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) return nullptr;
    auto out = std::make_shared<CameraFrame>();
    out->width = frame->width;
    out->height = frame->height;
    out->bgra.resize(static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height) * 4);
    std::uint8_t* planes[4] = {out->bgra.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 4, 0, 0, 0};
    if (ffmpeg().sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height)
      return nullptr;
    const std::int64_t pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
    out->presentationTime = Nanoseconds(ffmpeg().av_rescale_q(pts, timeBase, AVRational{1, 1'000'000'000}));
    return out;
  }

  std::string path_;
  AVFormatContext* input_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int stream_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
};

}  // namespace

std::unique_ptr<CameraSource> makeV4L2CameraSource(std::string devicePath) {
  return std::make_unique<V4L2CameraSource>(std::move(devicePath));
}

}  // namespace platform::media
