// Video decoding, beside the bare mechanism it is built on: the sample clip (3 s, 480x270 at
// 25 fps) played to its end through `VideoPlayer` (its decoding thread, the frame queue, the
// hand-over to the main loop and the pacing on a virtual clock that jumps to each frame's time),
// against a bare libavformat + libavcodec + `sws_scale` loop that decodes the same file into one
// RGBA buffer. Both open the file each time and convert every frame; neither decodes sound.
// Target: the player takes at most 1.2 times the bare loop's time (compare items_per_second,
// the frames per second of each). Times are wall time, with the CPU time of the whole process
// (the decoding thread included) beside them.
#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Media/VideoAsset.h>
#include <Platform/Media/VideoDecoder.h>
#include <Platform/Media/VideoPlayer.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <stdexcept>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace platform;
using namespace platform::media;

std::filesystem::path benchClip() {
  return test::sourceFolder(__FILE__) / "../Resources/content/dynamicscreen/sample.mp4";
}

void BM_VideoPlayerToRGBA(benchmark::State& state) {
  test::TempDir dir;
  RunLoop loop;
  RunLoop::setMain(&loop);
  auto clock = std::make_shared<VirtualClock>();
  Clock::setShared(clock);
  clock->setSettleHook([&] { loop.runUntilIdle(); });

  auto asset = std::make_shared<VideoAsset>(net::URL::parse("http://127.0.0.1:9/bench.mp4").value(),
                                            VideoAssetOptions{.cacheFolder = dir.path()});
  std::filesystem::copy_file(benchClip(), asset->cacheFile());
  std::int64_t frames = 0;
  for (auto _ : state) {
    VideoPlayer player(std::make_shared<VideoPlayerItem>(asset));
    bool ended = false;
    auto counting = player.framePublisher().sink([&](const VideoFrame&) { ++frames; });
    auto end = VideoPlayerItem::didPlayToEndTime().sink([&](const std::shared_ptr<VideoPlayerItem>&) { ended = true; });
    player.play();
    while (!ended) {
      loop.runUntilIdle();
      if (ended) break;
      if (player.currentItem()->status() == VideoItemStatus::Failed) throw std::runtime_error(player.error());
      if (!clock->advanceToNextTimer()) loop.waitAndRun(std::chrono::milliseconds(1));
    }
  }
  state.SetItemsProcessed(frames);
  clock->setSettleHook(nullptr);
  Clock::setShared(nullptr);
  RunLoop::setMain(nullptr);
}
BENCHMARK(BM_VideoPlayerToRGBA)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_BareLibavcodecToRGBA(benchmark::State& state) {
  const std::string path = benchClip().string();
  std::int64_t frames = 0;
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("open");
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    std::vector<std::uint8_t> rgba;
    auto drain = [&] {
      while (avcodec_receive_frame(decoder, frame) == 0) {
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                      nullptr);
        rgba.resize(static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height) * 4);
        std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {frame->width * 4, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        benchmark::DoNotOptimize(rgba.data());
        ++frames;
        av_frame_unref(frame);
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) {
        avcodec_send_packet(decoder, packet);
        drain();
      }
      av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_BareLibavcodecToRGBA)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The decoder alone on the calling thread: what the player's own decoding costs, so the gap to
// the bare loop and the gap to the player can be told apart.
void BM_VideoDecoderToRGBA(benchmark::State& state) {
  std::int64_t frames = 0;
  for (auto _ : state) {
    VideoDecoder decoder(benchClip());
    for (;;) {
      auto step = decoder.next();
      if (step.frame) ++frames;
      if (step.end) break;
    }
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_VideoDecoderToRGBA)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "video player to RGBA / bare libavcodec loop",
                    .ours = "BM_VideoPlayerToRGBA/process_time/real_time",
                    .peer = "BM_BareLibavcodecToRGBA/process_time/real_time", .target = 1.2);

// Repetitions (--benchmark_repetitions) interleaved: on a shared machine a block of one case's
// repetitions can meet a busier spell than its peer's.
int main(int argc, char** argv) {
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  dotwell::bench::printDeclaredRatios(reporter);
  return reporter.exitCode();
}
