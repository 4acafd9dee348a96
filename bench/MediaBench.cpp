// Audio costs, each beside the bare mechanism it is built on:
// - mixing eight voices for one second of 44.1 kHz stereo output (in 512-frame device blocks)
//   against a bare float add-and-clip loop over the same samples in the same blocks: what the
//   mixer adds is its lock, voice bookkeeping and the zero fill;
// - the pop path, from `SFXPlayer::playPop` on the main thread to the voice being scheduled on
//   the playback queue, against a bare hop of one job onto a serial queue: what the player adds
//   is the setting check, the random draws, the throttle and the schedule call.
#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>
#include <Settings/SFXPlayer.h>
#include <Settings/SettingsStore.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace platform;
using namespace platform::media;

constexpr AudioFormat kFormat{44100, 2};
constexpr std::size_t kBlock = 512;
constexpr std::size_t kSecond = 44100;
constexpr int kVoices = 8;

std::vector<std::shared_ptr<const AudioBuffer>> voiceBuffers() {
  std::vector<std::shared_ptr<const AudioBuffer>> out;
  for (int v = 0; v < kVoices; ++v) {
    auto b = std::make_shared<AudioBuffer>(kFormat, 2 * kSecond);
    for (int c = 0; c < 2; ++c) {
      auto ch = b->channel(c);
      for (std::size_t i = 0; i < ch.size(); ++i)
        ch[i] = 0.2f * static_cast<float>((i * (v + 3) + c) % 97) / 97.0f - 0.1f;
    }
    out.push_back(std::move(b));
  }
  return out;
}

void BM_MixEightVoicesOneSecond(benchmark::State& state) {
  const auto buffers = voiceBuffers();
  AudioEngine engine({kFormat, kVoices, static_cast<int>(kBlock), true});
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int v = 0; v < kVoices; ++v) engine.scheduleBuffer(v, buffers[static_cast<std::size_t>(v)], 0.7f);
    for (std::size_t f = 0; f < kSecond; f += kBlock) {
      engine.render(out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSecond));
}
BENCHMARK(BM_MixEightVoicesOneSecond)->Unit(benchmark::kMicrosecond);

// The peer: the same samples added at the same volume and clipped, with no engine around them.
void BM_BareAddAndClipOneSecond(benchmark::State& state) {
  const auto buffers = voiceBuffers();
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (std::size_t f = 0; f < kSecond; f += kBlock) {
      const std::size_t n = std::min(kBlock, kSecond - f);
      std::fill(out.begin(), out.end(), 0.0f);
      for (const auto& b : buffers) {
        for (int c = 0; c < 2; ++c) {
          const float* in = b->channel(c).data() + f;
          for (std::size_t i = 0; i < n; ++i) out[i * 2 + static_cast<std::size_t>(c)] += in[i] * 0.7f;
        }
      }
      for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSecond));
}
BENCHMARK(BM_BareAddAndClipOneSecond)->Unit(benchmark::kMicrosecond);

struct PopSetup {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("dotwell-media-bench-" + std::to_string(::getpid()));
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  UserDefaults defaults{"bench", folder};
  dotwell::SettingsStore settings{defaults, {}};
  std::shared_ptr<AudioEngine> engine;
  std::unique_ptr<dotwell::SFXPlayer> player;

  PopSetup() {
    Clock::setShared(clock);
    player = std::make_unique<dotwell::SFXPlayer>(settings, Bundle::main(), [this](const AudioFormat& f) {
      engine = std::make_shared<AudioEngine>(AudioEngineOptions{f, dotwell::SFXPlayer::kVoiceCount, 512, true});
      return engine;
    });
  }
  ~PopSetup() {
    player.reset();
    Clock::setShared(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_PopToScheduledVoice(benchmark::State& state) {
  RunLoop::main();  // this thread is the main thread
  PopSetup s;
  int voice = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.engine->stopVoice(voice);
    s.clock->advance(std::chrono::milliseconds(20));  // past the throttle
    state.ResumeTiming();
    s.player->playPop();
    while (!s.engine->voiceState(voice).playing) {
    }
    voice = (voice + 1) % dotwell::SFXPlayer::kVoiceCount;
  }
}
BENCHMARK(BM_PopToScheduledVoice)->Unit(benchmark::kMicrosecond);

// The peer: one job hopped onto a serial queue, the caller spinning until it ran.
void BM_BareQueueHop(benchmark::State& state) {
  SerialQueue queue("com.velloro.dotwell.bench-hop");
  std::atomic<bool> ran{false};
  for (auto _ : state) {
    ran = false;
    queue.post([&] { ran = true; });
    while (!ran.load()) {
    }
  }
}
BENCHMARK(BM_BareQueueHop)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "mixing eight voices for a second / bare add and clip",
                    .ours = "BM_MixEightVoicesOneSecond", .peer = "BM_BareAddAndClipOneSecond", .target = 0);
DOTWELL_BENCH_RATIO(.what = "pop to scheduled voice / bare queue hop", .ours = "BM_PopToScheduledVoice",
                    .peer = "BM_BareQueueHop", .target = 0);
