#include <Platform/Media/VideoPlayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/AudioStream.h>
#include <Platform/Media/MediaError.h>
#include <Platform/Media/MediaLog.h>
#include <Platform/Media/VideoAsset.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace platform::media {

namespace {

Subject<std::shared_ptr<VideoPlayerItem>>& videoEndSubject() {
  static Subject<std::shared_ptr<VideoPlayerItem>> subject;
  return subject;
}

/// The player's sound: samples the decoding thread hands over, pulled by the mixer in real time.
/// Holds at most two seconds; when the mixer does not pull (no device), the oldest are dropped so
/// decoding never waits on sound.
class VideoSoundStream final : public AudioStream {
 public:
  explicit VideoSoundStream(const AudioFormat& format)
      : capacity_(static_cast<std::size_t>(format.sampleRate) * static_cast<std::size_t>(format.channels) * 2) {}

  void push(const std::vector<float>& samples) {
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    if (samples_.size() > capacity_)
      samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() - capacity_));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
  }
  void setPlaying(bool playing) { playing_.store(playing, std::memory_order_relaxed); }
  void setMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

  void mixInto(std::span<float> out, const AudioFormat& /*format*/) override {
    if (!playing_.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(out.size(), samples_.size());
    // Muted sound still moves on, so it is in step when the sound comes back.
    if (!muted_.load(std::memory_order_relaxed)) {
      for (std::size_t i = 0; i < n; ++i) out[i] += samples_[i];
    }
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(n));
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::deque<float> samples_;
  std::atomic<bool> playing_{false};
  std::atomic<bool> muted_{false};
};

/// The threads players decode on, kept for a while once their player has gone. Decoding on a
/// thread started for each video costs it several percent: the new thread starts on whichever core
/// is free, with cold caches and an allocator arena the codec's buffers have not been through. A
/// kept thread takes the next video's decoding where the last one left its caches and its
/// arena. Every running job still has a thread of its own, so players never wait on each other;
/// a thread left idle for `kIdleTimeout` ends.
class VideoDecodingThreads {
 public:
  static constexpr auto kIdleTimeout = std::chrono::seconds(10);

  static VideoDecodingThreads& shared() {
    // Never destroyed: an idle thread may still be waiting on it while the process exits.
    static auto* threads = new VideoDecodingThreads;
    return *threads;
  }

  /// Runs `job` on an idle kept thread, or on a new one when none is idle. The future is ready
  /// once the job has ended and let go of what it captured.
  std::future<void> run(std::function<void()> job) {
    std::promise<void> ended;
    std::future<void> completion = ended.get_future();
    std::uint64_t id = 0;
    {
      std::lock_guard lock(mutex_);
      id = ++lastId_;
      jobs_.push_back({std::move(job), std::move(ended), id});
      if (idle_ >= jobs_.size()) {
        wake_.notify_one();
        return completion;
      }
    }
    try {
      std::thread([this] { serve(); }).detach();
    } catch (...) {
      // No thread could be started: the job is not left queued for a thread that never comes.
      std::lock_guard lock(mutex_);
      std::erase_if(jobs_, [id](const Job& queued) { return queued.id == id; });
      throw;
    }
    return completion;
  }

 private:
  struct Job {
    std::function<void()> run;
    std::promise<void> ended;
    std::uint64_t id = 0;
  };

  void serve() {
    ::pthread_setname_np(::pthread_self(), "video decoding");
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      const bool found = wake_.wait_for(lock, kIdleTimeout, [&] { return !jobs_.empty(); });
      --idle_;
      if (!found) return;
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job.run();
      // The job's own state goes before its owner is told, so nothing of it outlives the owner.
      job.run = nullptr;
      job.ended.set_value();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::size_t idle_ = 0;
  std::uint64_t lastId_ = 0;
};

enum class DecodeNotice { Opened, Failed, FrameReady };

/// Frames decoded ahead when the player's options leave it to the picture's size.
std::size_t framesAheadFor(int width, int height) {
  constexpr std::size_t kBytesAhead = 4u << 20;
  // Both sides are above 0: the decoder refuses any other picture when it opens.
  const std::size_t frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  return std::clamp<std::size_t>(kBytesAhead / frameBytes, 3, 8);
}

/// What the decoding thread and the main loop share, under `mutex`.
struct VideoDecodeWork {
  std::mutex mutex;
  std::condition_variable wake;
  /// The video, loaded before decoding starts.
  std::filesystem::path file;
  std::optional<AudioFormat> audioFormat;
  std::deque<VideoFrame> frames;
  /// 0 leaves it to the picture's size, set once the decoder is open.
  std::size_t framesAhead = 0;
  bool ended = false;
  bool seekRequested = false;
  bool stop = false;
  /// A decoding job runs (or is started). At the end of the file with nothing asked of it, the job
  /// leaves its decoder here and ends, so a player resting on its last frame holds no thread, and
  /// one let go there wakes none; a seek starts a job again with this decoder.
  bool running = false;
  std::unique_ptr<VideoDecoder> parked;
  /// The main loop waits for frames (or the end): it is told once the queue is one frame short of
  /// `framesAhead` or the end is reached, so a player held up by decoding takes up again with
  /// frames in hand, and a main loop that outpaces decoding is woken once every few frames, not
  /// for each. Told one frame early, the main loop wakes while the last frame decodes, so decoding
  /// does not stop at a full queue for as long as the main loop takes to wake. Other frames are
  /// found when the main loop's timer fires, without a hand-over each.
  bool wanted = true;
  std::shared_ptr<VideoSoundStream> sound;
  /// Hands a notice to the main loop; set before decoding starts.
  std::function<void(DecodeNotice, std::string)> notify;
};

void runVideoDecoding(const std::shared_ptr<VideoDecodeWork>& work) {
  std::unique_ptr<VideoDecoder> decoder;
  std::filesystem::path file;
  {
    std::lock_guard lock(work->mutex);
    if (work->stop) return;
    decoder = std::move(work->parked);
    file = work->file;
  }
  if (!decoder) {
    try {
      decoder = std::make_unique<VideoDecoder>(file, work->audioFormat);
    } catch (const MediaError& error) {
      work->notify(DecodeNotice::Failed, error.what());
      return;
    }
    {
      std::lock_guard lock(work->mutex);
      if (work->framesAhead == 0) work->framesAhead = framesAheadFor(decoder->width(), decoder->height());
    }
    work->notify(DecodeNotice::Opened, {});
  }
  for (;;) {
    {
      std::unique_lock lock(work->mutex);
      if (work->ended && !work->seekRequested && !work->stop) {
        work->parked = std::move(decoder);
        work->running = false;
        return;
      }
      work->wake.wait(lock, [&] {
        return work->stop || work->seekRequested || (!work->ended && work->frames.size() < work->framesAhead);
      });
      if (work->stop) return;
      if (work->seekRequested) {
        work->seekRequested = false;
        lock.unlock();
        try {
          decoder->rewind();
        } catch (const MediaError& error) {
          std::lock_guard relock(work->mutex);
          work->ended = true;
          work->notify(DecodeNotice::Failed, error.what());
        }
        continue;
      }
    }
    VideoDecoder::Step step;
    std::string failure;
    try {
      step = decoder->next();
    } catch (const MediaError& error) {
      failure = error.what();
    }
    bool tell = false;
    {
      std::lock_guard lock(work->mutex);
      // What was decoded before a seek belongs to the old position.
      if (work->stop || work->seekRequested) continue;
      if (!failure.empty()) {
        work->ended = true;
      } else {
        if (!step.samples.empty() && work->sound) work->sound->push(step.samples);
        if (step.frame) work->frames.push_back(std::move(*step.frame));
        if (step.end) work->ended = true;
        if (work->wanted && (work->ended || work->frames.size() + 1 >= work->framesAhead)) {
          work->wanted = false;
          tell = true;
        }
      }
    }
    if (!failure.empty()) {
      work->notify(DecodeNotice::Failed, failure);
    } else if (tell) {
      work->notify(DecodeNotice::FrameReady, {});
    }
  }
}

}  // namespace

// ---- VideoPlayerItem ------------------------------------------------------------------------

VideoPlayerItem::VideoPlayerItem(std::shared_ptr<VideoAsset> asset) : asset_(std::move(asset)) {}

Publisher<std::shared_ptr<VideoPlayerItem>> VideoPlayerItem::didPlayToEndTime() {
  return videoEndSubject().publisher();
}

void VideoPlayerItem::setStatus(VideoItemStatus status, std::string error) {
  error_ = std::move(error);
  status_.set(status);
}

// ---- VideoPlayer ----------------------------------------------------------------------------

struct VideoPlayer::Impl : std::enable_shared_from_this<Impl> {
  /// Media times this close count as equal (a microsecond; frames are tens of milliseconds apart).
  static constexpr double kDueTolerance = 1e-6;

  std::shared_ptr<VideoPlayerItem> item;
  VideoPlayerOptions options;
  std::shared_ptr<VideoDecodeWork> work = std::make_shared<VideoDecodeWork>();
  /// Ready once the decoding job has ended.
  std::future<void> decoding;
  std::shared_ptr<VideoSoundStream> sound;
  TaskHandle<void> loading;

  Published<TimeControlStatus> timeControl{TimeControlStatus::Paused};
  Subject<VideoFrame> frames;
  std::optional<VideoFrame> current;
  std::string error;
  double rate = 0;
  bool muted = false;
  bool ready = false;
  bool failed = false;
  bool atEnd = false;
  /// After a seek while paused, the first frame decoded is shown.
  bool showNextWhilePaused = false;
  /// The media time at which the frame of `anchorFrameTime` is (or was) due; unset after a
  /// start, a pause or a seek, so the next frame shown sets it.
  bool anchored = false;
  double anchorMedia = 0;
  double anchorFrameTime = 0;
  std::optional<TimerId> timer;

  ~Impl() {
    cancelTimer();
    loading.cancel();
    {
      std::lock_guard lock(work->mutex);
      work->stop = true;
    }
    work->wake.notify_all();
    if (decoding.valid()) decoding.wait();
    if (sound && options.audioEngine) options.audioEngine->detach(sound);
  }

  void start() {
    if (options.audioEngine) {
      sound = std::make_shared<VideoSoundStream>(options.audioEngine->format());
      work->sound = sound;
      work->audioFormat = options.audioEngine->format();
      options.audioEngine->attach(sound);
    }
    work->framesAhead = static_cast<std::size_t>(std::max(0, options.framesAhead));
    std::weak_ptr<Impl> weak = weak_from_this();
    work->notify = [weak](DecodeNotice notice, std::string message) {
      post(mainExecutor(), [weak, notice, message = std::move(message)]() mutable {
        if (auto self = weak.lock()) self->onNotice(notice, std::move(message));
      });
    };
    loading = spawn(mainExecutor(), load(weak, item));
  }

  static Task<void> load(std::weak_ptr<Impl> weak, std::shared_ptr<VideoPlayerItem> item) {
    std::string failure;
    std::filesystem::path file;
    try {
      const std::shared_ptr<VideoAsset> asset = item->asset();
      file = co_await asset->load();
    } catch (const CancellationError&) {
      throw;
    } catch (const std::exception& e) {
      failure = e.what();
    }
    auto self = weak.lock();
    if (!self) co_return;
    if (!failure.empty()) {
      self->fail(failure);
      co_return;
    }
    {
      std::lock_guard lock(self->work->mutex);
      self->work->file = file;
      self->work->running = true;
    }
    // Decoding starts with its file in hand: the thread is woken once, not to wait again for it.
    self->startDecoding();
  }

  void startDecoding() {
    // A job that has left its decoder is at its very end; it is waited for, so no two run at once.
    if (decoding.valid()) decoding.wait();
    decoding = VideoDecodingThreads::shared().run([work = work] { runVideoDecoding(work); });
  }

  void onNotice(DecodeNotice notice, std::string message) {
    switch (notice) {
      case DecodeNotice::Opened:
        ready = true;
        item->setStatus(VideoItemStatus::ReadyToPlay);
        pump();
        break;
      case DecodeNotice::Failed:
        fail(message);
        break;
      case DecodeNotice::FrameReady:
        // A frame already timed keeps its timer; only a player waiting for one moves on.
        if (!timer) pump();
        break;
    }
  }

  void fail(const std::string& message) {
    if (failed) return;
    mediaLog().warning("video playback failed: {}", message);
    failed = true;
    error = message;
    cancelTimer();
    if (sound) sound->setPlaying(false);
    item->setStatus(VideoItemStatus::Failed, message);
    setTimeControl(TimeControlStatus::Paused);
  }

  void cancelTimer() {
    if (timer) Clock::shared().cancel(*timer);
    timer.reset();
  }

  void setTimeControl(TimeControlStatus status) {
    if (timeControl.get() != status) timeControl.set(status);
  }

  void present(VideoFrame frame) {
    current = frame;
    frames.send(frame);
  }

  std::optional<VideoFrame> takeFrame() {
    std::optional<VideoFrame> frame;
    {
      std::lock_guard lock(work->mutex);
      if (work->frames.empty()) {
        work->wanted = true;
        return std::nullopt;
      }
      frame = std::move(work->frames.front());
      work->frames.pop_front();
    }
    work->wake.notify_all();
    return frame;
  }

  /// Shows what is due, arms the timer for the next frame, or notes a wait or the end.
  void pump() {
    cancelTimer();
    if (failed) return;
    if (!ready) {
      setTimeControl(rate > 0 ? TimeControlStatus::WaitingToPlayAtSpecifiedRate : TimeControlStatus::Paused);
      return;
    }
    if (rate == 0) {
      setTimeControl(TimeControlStatus::Paused);
      if (showNextWhilePaused) {
        if (auto frame = takeFrame()) {
          showNextWhilePaused = false;
          present(std::move(*frame));
        }
      }
      return;
    }
    for (;;) {
      std::optional<double> headTime;
      bool ended = false;
      {
        std::lock_guard lock(work->mutex);
        if (!work->frames.empty()) headTime = work->frames.front().time;
        ended = work->ended;
        // Checked and asked for in one step, so a frame that comes in between is not missed.
        if (!headTime && !ended) work->wanted = true;
      }
      if (!headTime) {
        if (ended) {
          finishItem();
          return;
        }
        // Decoding is behind: wait for the next frame (a frame that comes late moves the timing).
        setTimeControl(TimeControlStatus::WaitingToPlayAtSpecifiedRate);
        return;
      }
      const double now = Clock::shared().mediaTime();
      if (!anchored) {
        anchored = true;
        anchorMedia = now;
        anchorFrameTime = *headTime;
      }
      const double due = anchorMedia + (*headTime - anchorFrameTime);
      if (due > now + kDueTolerance) {
        // Rounded up, so the timer never fires just before the frame is due.
        const auto delay = Nanoseconds(static_cast<Nanoseconds::rep>(std::ceil((due - now) * 1e9)));
        std::weak_ptr<Impl> weak = weak_from_this();
        timer = Clock::shared().schedule(delay, mainExecutor(), [weak] {
          if (auto self = weak.lock()) {
            self->timer.reset();
            self->pump();
          }
        });
        return;
      }
      if (due < now - kDueTolerance) {
        // Late after a wait for decoding: the timeline waited too, so no frame is skipped.
        anchorMedia = now;
        anchorFrameTime = *headTime;
      }
      if (auto frame = takeFrame()) {
        present(std::move(*frame));
        setTimeControl(TimeControlStatus::Playing);
      }
    }
  }

  void finishItem() {
    atEnd = true;
    rate = 0;
    anchored = false;
    if (sound) sound->setPlaying(false);
    setTimeControl(TimeControlStatus::Paused);
    // Last: an observer may start the item again from here.
    videoEndSubject().send(item);
  }
};

VideoPlayer::VideoPlayer(std::shared_ptr<VideoPlayerItem> item, VideoPlayerOptions options)
    : impl_(std::make_shared<Impl>()) {
  assertOnMainLoop();
  if (!item) throw std::invalid_argument("a video player needs an item");
  impl_->item = std::move(item);
  impl_->options = std::move(options);
  impl_->start();
}

VideoPlayer::~VideoPlayer() = default;

const std::shared_ptr<VideoPlayerItem>& VideoPlayer::currentItem() const { return impl_->item; }

void VideoPlayer::play() {
  assertOnMainLoop();
  const auto keep = impl_;  // an observer told from here may let the player go
  // At the end of the item, playing stays there until a seek: nothing is left to show.
  if (impl_->atEnd) return;
  impl_->rate = 1;
  impl_->anchored = false;
  if (impl_->sound) impl_->sound->setPlaying(true);
  impl_->pump();
}

void VideoPlayer::pause() {
  assertOnMainLoop();
  const auto keep = impl_;  // an observer told from here may let the player go
  impl_->rate = 0;
  impl_->anchored = false;
  if (impl_->sound) impl_->sound->setPlaying(false);
  impl_->pump();
}

void VideoPlayer::seekToZero() {
  assertOnMainLoop();
  const auto keep = impl_;  // an observer told from here may let the player go
  bool restart = false;
  {
    std::lock_guard lock(impl_->work->mutex);
    impl_->work->frames.clear();
    impl_->work->ended = false;
    impl_->work->seekRequested = true;
    restart = impl_->work->parked && !impl_->work->running;
    if (restart) impl_->work->running = true;
  }
  impl_->work->wake.notify_all();
  if (restart) impl_->startDecoding();
  if (impl_->sound) impl_->sound->clear();
  impl_->atEnd = false;
  impl_->anchored = false;
  impl_->showNextWhilePaused = impl_->rate == 0;
  impl_->pump();
}

double VideoPlayer::rate() const { return impl_->rate; }

TimeControlStatus VideoPlayer::timeControlStatus() const { return impl_->timeControl.get(); }

Publisher<TimeControlStatus> VideoPlayer::timeControlStatusPublisher() const { return impl_->timeControl.publisher(); }

void VideoPlayer::setMuted(bool muted) {
  assertOnMainLoop();
  impl_->muted = muted;
  if (impl_->sound) impl_->sound->setMuted(muted);
}

bool VideoPlayer::isMuted() const { return impl_->muted; }

const std::string& VideoPlayer::error() const { return impl_->error; }

const std::optional<VideoFrame>& VideoPlayer::currentFrame() const { return impl_->current; }

Publisher<VideoFrame> VideoPlayer::framePublisher() const { return impl_->frames.publisher(); }

}  // namespace platform::media
