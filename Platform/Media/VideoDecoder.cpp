/*
 * Opens a local video through FFmpeg, refuses it early if it cannot be played whole, and then
 * turns its packets into RGBA pictures and float samples one step at a time. The constructor fills
 * an `Impl` with the demuxer, codecs and timing; `next` pulls packets through them, and `rewind`
 * resets them for another pass. Pictures land in bitmaps from a process-wide pool, which is the
 * only state decoders share and has its own mutex. The rest belongs to one decoder and takes no
 * lock, so its calls must not overlap.
 */
#include <Platform/Media/VideoDecoder.h>

#include <Platform/Media/FFmpegLibrary.h>
#include <Platform/Media/MediaError.h>
#include <Platform/UI/Graphics/Image.h>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <system_error>

namespace platform::media {

namespace {

using detail::ffmpeg;

// The array starts zeroed and FFmpeg gets its full size, so the text is terminated and can be
// returned as a C string.
std::string videoAvError(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  ffmpeg().av_strerror(code, text.data(), text.size());
  return text.data();
}

// FFmpeg's close and free functions here mostly take the address of a pointer and null it. What
// they null is the deleter's own copy, which is enough because the `unique_ptr` has already given
// its pointer up.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { ffmpeg().avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { ffmpeg().avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { ffmpeg().av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { ffmpeg().av_packet_free(&p); }
};
struct SwsCloser {
  void operator()(SwsContext* s) const { ffmpeg().sws_freeContext(s); }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { ffmpeg().swr_free(&s); }
};

// Gives null for each failure alike: no decoder, no memory, bad parameters or a codec that will
// not open. The caller decides whether that is fatal.
std::unique_ptr<AVCodecContext, CodecCloser> openVideoCodec(const AVStream& stream) {
  const AVCodec* codec = ffmpeg().avcodec_find_decoder(stream.codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  std::unique_ptr<AVCodecContext, CodecCloser> context(ffmpeg().avcodec_alloc_context3(codec));
  if (!context || ffmpeg().avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
  // Set before opening, so the decoder knows the unit of the packet timestamps it receives.
  context->pkt_timebase = stream.time_base;
  if (ffmpeg().avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

/// Frame bitmaps shared by every decoder of the process. Frames go out as shared bitmaps, and a
/// fresh half-megabyte buffer per frame costs more in allocation and page faults than the
/// conversion itself: a bitmap nobody holds any more is taken again by the next frame of its size,
/// whichever player decodes it, so a new player's first frames reuse the last player's buffers.
/// Bounded in bytes: past the bound, free bitmaps of other sizes make room, and a frame that still
/// does not fit gets a buffer of its own.
class VideoBitmapPool {
 public:
  static constexpr std::size_t kMaxBytes = 24u << 20;

  static VideoBitmapPool& shared() {
    static VideoBitmapPool pool;
    return pool;
  }

  std::shared_ptr<ui::Bitmap> take(int w, int h) {
    // Four bytes a pixel: a 1280x720 frame takes 3,686,400 bytes, so six fit within `kMaxBytes`
    // (25,165,824) and a seventh does not.
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    std::lock_guard lock(mutex_);
    for (const auto& candidate : bitmaps_) {
      // A count of 1 means that only the pool still holds the bitmap. No outside holder is left to
      // copy it, and the mutex keeps a second `take` from handing it out too.
      if (candidate.use_count() == 1 && candidate->width() == w && candidate->height() == h) {
        // The last other owner let go on its own thread; its reads of the pixels come first.
        std::atomic_thread_fence(std::memory_order_acquire);
        return candidate;
      }
    }
    // Drops free bitmaps from the oldest on, and only until the new one fits. Bitmaps still held
    // elsewhere are passed over, since erasing them would free no memory.
    for (auto it = bitmaps_.begin(); it != bitmaps_.end() && held_ + bytes > kMaxBytes;) {
      if (it->use_count() == 1) {
        held_ -= bytesOf(**it);
        it = bitmaps_.erase(it);
      } else {
        ++it;
      }
    }
    auto fresh = std::make_shared<ui::Bitmap>(w, h);
    // A 4096x4096 frame needs 67,108,864 bytes and can never fit. Its bitmap is not kept here and
    // is freed when its last holder lets go.
    if (held_ + bytes <= kMaxBytes) {
      bitmaps_.push_back(fresh);
      held_ += bytes;
    }
    return fresh;
  }

 private:
  static std::size_t bytesOf(const ui::Bitmap& b) { return b.stride() * static_cast<std::size_t>(b.height()); }

  std::mutex mutex_;
  std::vector<std::shared_ptr<ui::Bitmap>> bitmaps_;
  std::size_t held_ = 0;
};

}  // namespace

// One frame and one packet serve both picture and sound, so their contents must be released before
// the next use.
struct VideoDecoder::Impl {
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  std::unique_ptr<AVCodecContext, CodecCloser> video;
  std::unique_ptr<AVCodecContext, CodecCloser> audio;
  std::unique_ptr<AVFrame, FrameCloser> frame{ffmpeg().av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketCloser> packet{ffmpeg().av_packet_alloc()};
  std::unique_ptr<SwsContext, SwsCloser> scaler;
  std::unique_ptr<SwrContext, SwrCloser> resampler;
  std::optional<AudioFormat> audioFormat;
  int videoIndex = -1;
  int audioIndex = -1;
  // Seconds per timestamp tick of the video stream.
  double videoTimeBase = 0;
  // The stream's first timestamp in seconds, taken off each frame's time so that playback starts
  // near 0.
  double startTime = 0;
  // Set once the file has been read to its end and the video decoder told so; `rewind` clears it.
  bool draining = false;

  // Compares each index entry of each stream, decoded or not, with the size on disk. In a file of
  // 1000 bytes, an entry at 900 with 200 bytes ends at 1100 and is refused, while one ending
  // exactly at 1000 passes. A stream without index entries is not checked by this.
  void checkIndex(const std::filesystem::path& file) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw MediaError("the video file cannot be read");
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVStream* stream = format->streams[i];
      const int count = ffmpeg().avformat_index_get_entries_count(stream);
      for (int e = 0; e < count; ++e) {
        const AVIndexEntry* entry = ffmpeg().avformat_index_get_entry(const_cast<AVStream*>(stream), e);
        // A negative position has to be skipped before the cast, which would turn it into a huge
        // unsigned offset.
        if (entry != nullptr && entry->pos >= 0 &&
            static_cast<std::uintmax_t>(entry->pos) + static_cast<std::uintmax_t>(entry->size) > size) {
          throw MediaError("the video file is cut short");
        }
      }
    }
  }

  // Sound is optional: each failure returns quietly and the video plays without it. `audio` and
  // `resampler` are set together at the very end, so a non-null `audio` means that the resampler
  // is ready as well.
  void openAudio() {
    const AVStream& stream = *format->streams[audioIndex];
    const AVCodec* codec = ffmpeg().avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) return;
    std::unique_ptr<AVCodecContext, CodecCloser> context(ffmpeg().avcodec_alloc_context3(codec));
    if (!context || ffmpeg().avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return;
    context->pkt_timebase = stream.time_base;
    if (ffmpeg().avcodec_open2(context.get(), codec, nullptr) < 0) return;
    AVChannelLayout outLayout;
    ffmpeg().av_channel_layout_default(&outLayout, audioFormat->channels);
    SwrContext* swr = nullptr;
    // The input side is read from the codec context, so this has to come after the codec is
    // opened. The output is interleaved float at the rate and channel count asked for.
    const int made = ffmpeg().swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT,
                                                  static_cast<int>(audioFormat->sampleRate), &context->ch_layout,
                                                  context->sample_fmt, context->sample_rate, 0, nullptr);
    ffmpeg().av_channel_layout_uninit(&outLayout);
    std::unique_ptr<SwrContext, SwrCloser> resample(swr);
    if (made < 0 || ffmpeg().swr_init(swr) < 0) return;
    audio = std::move(context);
    resampler = std::move(resample);
  }

  VideoFrame convertFrame() {
    const int w = frame->width;
    const int h = frame->height;
    // Checked for each frame although the constructor checked the container's size: a stream can
    // change its picture size midway.
    if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension) throw MediaError("a video frame has a bad size");
    // FFmpeg returns the same context while size and pixel format stay the same, and otherwise
    // frees it and makes another. Ownership is therefore released first, or the old context would
    // be freed twice.
    scaler.reset(ffmpeg().sws_getCachedContext(scaler.release(), w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) throw MediaError("a video frame cannot be converted");
    auto bitmap = VideoBitmapPool::shared().take(w, h);
    // RGBA is a packed format, so only the first plane is used.
    std::array<std::uint8_t*, 4> dst{bitmap->data(), nullptr, nullptr, nullptr};
    std::array<int, 4> dstStride{static_cast<int>(bitmap->stride()), 0, 0, 0};
    ffmpeg().sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, dst.data(), dstStride.data());
    // With a time base of 1/30000 and a start at tick 1001, tick 4004 gives 4004/30000 -
    // 1001/30000 = 0.1001 seconds. A frame without a timestamp counts as tick 0, and times before
    // the start are raised to 0.
    const std::int64_t pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
    VideoFrame out{std::move(bitmap), std::max(0.0, static_cast<double>(pts) * videoTimeBase - startTime)};
    ffmpeg().av_frame_unref(frame.get());
    return out;
  }

  // Appends to `out`, so several frames from one packet add up. It grows the vector by the
  // resampler's upper bound, converts in place and cuts it back to what was made: for stereo, a
  // bound of 1024 adds 2048 floats, and 1000 made keeps 2000 of them. A failed conversion adds
  // nothing.
  void convertSamples(std::vector<float>& out) {
    const int channels = audioFormat->channels;
    const int capacity = ffmpeg().swr_get_out_samples(resampler.get(), frame->nb_samples);
    if (capacity <= 0) return;
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(capacity) * static_cast<std::size_t>(channels));
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + before);
    const int made = ffmpeg().swr_convert(resampler.get(), &target, capacity,
                                          const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    out.resize(before + static_cast<std::size_t>(std::max(made, 0)) * static_cast<std::size_t>(channels));
  }
};

VideoDecoder::VideoDecoder(const std::filesystem::path& file, std::optional<AudioFormat> audioFormat)
    : impl_(std::make_unique<Impl>()) {
  // Failures come back as errors with their reason; FFmpeg's own console lines would only repeat
  // them out of context.
  static std::once_flag quietLog;
  std::call_once(quietLog, [] { ffmpeg().av_log_set_level(AV_LOG_FATAL); });
  if (!impl_->frame || !impl_->packet) throw MediaError("out of memory for the video decoder");
  // Only local files: no URL inside a container (a reference movie, a playlist) can make the
  // decoder open a connection or another file type's protocol.
  AVDictionary* options = nullptr;
  ffmpeg().av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const std::string source = "file:" + file.string();  // a ':' in the path never names a protocol
  const int opened = ffmpeg().avformat_open_input(&raw, source.c_str(), nullptr, &options);
  // Opening leaves the options it did not use in the dictionary, so it is freed on success and on
  // failure, before the throw below.
  ffmpeg().av_dict_free(&options);
  if (opened < 0) throw MediaError(fmt::format("the file is not a video ({})", videoAvError(opened)));
  // Owned only from here: a failed open has already freed its context, while each later throw
  // relies on this owner to close the file.
  impl_->format.reset(raw);
  if (ffmpeg().avformat_find_stream_info(raw, nullptr) < 0) throw MediaError("the video's streams cannot be read");
  impl_->videoIndex = ffmpeg().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (impl_->videoIndex < 0) throw MediaError("the file has no video stream");
  const AVStream& stream = *raw->streams[impl_->videoIndex];
  const auto* par = stream.codecpar;
  // The player divides by the picture's byte size when it chooses how many frames to decode ahead,
  // so zero sides must not get through.
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxDimension || par->height > kMaxDimension) {
    throw MediaError("the video's picture size is not supported");
  }
  impl_->checkIndex(file);
  impl_->video = openVideoCodec(stream);
  if (!impl_->video) throw MediaError("the video's codec is not supported");
  impl_->videoTimeBase = av_q2d(stream.time_base);
  impl_->startTime = stream.start_time == AV_NOPTS_VALUE
                         ? 0
                         : static_cast<double>(stream.start_time) * impl_->videoTimeBase;
  if (audioFormat && audioFormat->isValid()) {
    impl_->audioFormat = audioFormat;
    // Naming the video stream as related prefers sound from the same program. A negative result
    // means no sound stream, which is not an error.
    impl_->audioIndex = ffmpeg().av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, impl_->videoIndex, nullptr, 0);
    if (impl_->audioIndex >= 0) impl_->openAudio();
  }
}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::width() const { return impl_->video->width; }
int VideoDecoder::height() const { return impl_->video->height; }
bool VideoDecoder::hasAudio() const { return impl_->audio != nullptr; }

// Asks the video decoder for a picture first and reads another packet only when it wants input.
// Sound is returned as soon as a packet yields some, so a step carries a picture, samples or the
// end, never two of them. Once the end is reached, further calls report it again until `rewind`.
VideoDecoder::Step VideoDecoder::next() {
  Impl& d = *impl_;
  Step step;
  for (;;) {
    const int received = ffmpeg().avcodec_receive_frame(d.video.get(), d.frame.get());
    if (received == 0) {
      step.frame = d.convertFrame();
      return step;
    }
    if (received == AVERROR_EOF) {
      step.end = true;
      return step;
    }
    if (received != AVERROR(EAGAIN))
      throw MediaError(fmt::format("the video cannot be decoded ({})", videoAvError(received)));
    if (d.draining) {
      step.end = true;
      return step;
    }
    const int read = ffmpeg().av_read_frame(d.format.get(), d.packet.get());
    if (read < 0) {
      if (read != AVERROR_EOF) throw MediaError(fmt::format("the video file cannot be read ({})", videoAvError(read)));
      d.draining = true;
      // The null packet starts draining: the decoder hands out the pictures it was holding back
      // for reordering, then reports the end of the stream.
      ffmpeg().avcodec_send_packet(d.video.get(), nullptr);
      continue;
    }
    if (d.packet->stream_index == d.videoIndex) {
      const int sent = ffmpeg().avcodec_send_packet(d.video.get(), d.packet.get());
      // Released before the result is looked at, so a throw does not leave the packet holding its
      // data.
      ffmpeg().av_packet_unref(d.packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN))
        throw MediaError(fmt::format("the video cannot be decoded ({})", videoAvError(sent)));
      continue;
    }
    if (d.audio && d.packet->stream_index == d.audioIndex) {
      // A damaged sound packet costs that bit of sound, not the picture.
      if (ffmpeg().avcodec_send_packet(d.audio.get(), d.packet.get()) >= 0) {
        // One packet can hold several sound frames. The shared frame is free to use because the
        // video decoder has just said that it has no picture.
        while (ffmpeg().avcodec_receive_frame(d.audio.get(), d.frame.get()) == 0) {
          d.convertSamples(step.samples);
          ffmpeg().av_frame_unref(d.frame.get());
        }
      }
      ffmpeg().av_packet_unref(d.packet.get());
      // The resampler may keep a short input to itself; with nothing to return, reading goes on.
      if (!step.samples.empty()) return step;
      continue;
    }
    // Packets of other streams, and sound packets when no sound was opened, are dropped here.
    ffmpeg().av_packet_unref(d.packet.get());
  }
}

void VideoDecoder::rewind() {
  Impl& d = *impl_;
  // Seeks to the stream's own first timestamp, which need not be 0; the backward flag allows a key
  // frame at or before it. If the seek fails, the decoders and `draining` are left as they were.
  const int sought = ffmpeg().av_seek_frame(
      d.format.get(), d.videoIndex,
      d.format->streams[d.videoIndex]->start_time == AV_NOPTS_VALUE ? 0 : d.format->streams[d.videoIndex]->start_time,
      AVSEEK_FLAG_BACKWARD);
  if (sought < 0) throw MediaError(fmt::format("the video cannot go back to its start ({})", videoAvError(sought)));
  // Drops pictures held from the old position and ends the drained state; without this, a decoder
  // that had reached the end would take no more packets.
  ffmpeg().avcodec_flush_buffers(d.video.get());
  if (d.audio) {
    ffmpeg().avcodec_flush_buffers(d.audio.get());
    // Initialising it again discards samples buffered from before the seek, which would otherwise
    // be heard at the start.
    ffmpeg().swr_init(d.resampler.get());
  }
  d.draining = false;
}

}  // namespace platform::media
