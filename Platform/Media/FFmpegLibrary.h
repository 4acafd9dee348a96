#pragma once
// FFmpeg's libraries, loaded the first time a video or a camera is opened rather than when the
// program starts: with what they link they are over a hundred shared libraries, which the
// dynamic loader would map and bind at every launch (some 40 ms of it). This folder's .cpp files
// call FFmpeg's functions through `ffmpeg()`; its types, macros and inline helpers are used from
// the headers as they are.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media::detail {

// Each function called, with the library that exports it.
#define DOTWELL_FFMPEG_FUNCTIONS(X)             \
  X(avutil, av_channel_layout_default)          \
  X(avutil, av_channel_layout_uninit)           \
  X(avutil, av_dict_free)                       \
  X(avutil, av_dict_set)                        \
  X(avutil, av_frame_alloc)                     \
  X(avutil, av_frame_free)                      \
  X(avutil, av_frame_unref)                     \
  X(avutil, av_log_set_level)                   \
  X(avutil, av_rescale_q)                       \
  X(avutil, av_strerror)                        \
  X(avcodec, av_packet_alloc)                   \
  X(avcodec, av_packet_free)                    \
  X(avcodec, av_packet_unref)                   \
  X(avcodec, avcodec_alloc_context3)            \
  X(avcodec, avcodec_find_decoder)              \
  X(avcodec, avcodec_flush_buffers)             \
  X(avcodec, avcodec_free_context)              \
  X(avcodec, avcodec_open2)                     \
  X(avcodec, avcodec_parameters_to_context)     \
  X(avcodec, avcodec_receive_frame)             \
  X(avcodec, avcodec_send_packet)               \
  X(avformat, av_find_best_stream)              \
  X(avformat, av_find_input_format)             \
  X(avformat, av_read_frame)                    \
  X(avformat, av_seek_frame)                    \
  X(avformat, avformat_alloc_context)           \
  X(avformat, avformat_close_input)             \
  X(avformat, avformat_find_stream_info)        \
  X(avformat, avformat_index_get_entries_count) \
  X(avformat, avformat_index_get_entry)         \
  X(avformat, avformat_open_input)              \
  X(swresample, swr_alloc_set_opts2)            \
  X(swresample, swr_convert)                    \
  X(swresample, swr_free)                       \
  X(swresample, swr_get_out_samples)            \
  X(swresample, swr_init)                       \
  X(swscale, sws_freeContext)                   \
  X(swscale, sws_getCachedContext)              \
  X(swscale, sws_scale)

struct FFmpeg {
#define DOTWELL_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
  DOTWELL_FFMPEG_FUNCTIONS(DOTWELL_FFMPEG_MEMBER)
#undef DOTWELL_FFMPEG_MEMBER
};

/// The functions, the libraries loaded on the first call (from any thread). Throws MediaError,
/// then and on every later call, when a library or a function is missing.
const FFmpeg& ffmpeg();

}  // namespace platform::media::detail
