#include <Platform/Media/VideoAsset.h>

#include <Platform/Core/Sha256.h>
#include <Platform/Media/MediaError.h>
#include <Platform/Media/MediaLog.h>
#include <Platform/Media/FFmpegLibrary.h>
#include <Platform/Media/VideoDecoder.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <fmt/core.h>

#include <mutex>
#include <optional>
#include <system_error>

namespace platform::media {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<net::HTTPClient> videoHTTPClient() {
  // The pool its callers' tasks run on exists before the client, so at exit it goes after it.
  (void)ioPool();
  static const auto client = [] {
    net::HTTPClientConfiguration configuration;
    configuration.timeoutIntervalForRequest = std::chrono::seconds(30);
    configuration.timeoutIntervalForResource = std::chrono::minutes(2);
    configuration.maxBodySize = VideoAssetOptions{}.maxBytes;
    return std::make_shared<net::HTTPClient>(std::move(configuration));
  }();
  return client;
}

/// True when `file` opens as a whole video; a damaged one is removed so the next load fetches.
bool isSoundVideoFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  try {
    VideoDecoder probe(file);
    return true;
  } catch (const MediaError& error) {
    mediaLog().warning("a cached video was damaged and is fetched again: {}", error.what());
    fs::remove(file, ec);
    return false;
  }
}

}  // namespace

struct VideoAsset::State {
  net::URL url;
  VideoAssetOptions options;
  fs::path file;
  std::mutex mutex;
  std::optional<SharedTask<fs::path>> fetch;
};

VideoAsset::VideoAsset(net::URL url, VideoAssetOptions options) : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  state_->options = std::move(options);
  const fs::path folder = state_->options.cacheFolder.empty() ? Container::shared().caches() / "Videos"
                                                              : state_->options.cacheFolder;
  const auto digest = sha256(state_->url.string());
  state_->file = folder / (hex(digest) + ".mp4");
}

VideoAsset::~VideoAsset() {
  // The asset owns its fetch: one still running would go on writing the cache file and holding
  // the client after the asset, and at exit after the pool its completion is posted to.
  std::optional<SharedTask<fs::path>> fetch;
  {
    std::lock_guard lock(state_->mutex);
    fetch = state_->fetch;
  }
  if (!fetch || !fetch->hasStarted() || fetch->isDone()) return;
  const auto handle = fetch->start();
  handle.cancel();
  if (!handle.join(kFetchJoinTimeout))
    mediaLog().error("a cancelled video fetch of {} is still running", state_->url.string());
}

const net::URL& VideoAsset::url() const { return state_->url; }
const std::string& VideoAsset::userAgent() const { return state_->options.userAgent; }
fs::path VideoAsset::cacheFile() const { return state_->file; }

Task<fs::path> VideoAsset::fetch(std::shared_ptr<State> state) {
  if (!state) throw MediaError("the video asset went away");
  // FFmpeg first: where it cannot be loaded no file can be judged, and a cached video is not
  // removed as damaged (nor a fetched one thrown away) for what is this machine's fault.
  (void)detail::ffmpeg();
  if (isSoundVideoFile(state->file)) co_return state->file;
  net::URLRequest request(state->url);
  if (!state->options.userAgent.empty()) request.headers.set("User-Agent", state->options.userAgent);
  request.timeoutInterval = state->options.idleTimeout;
  const auto client = state->options.client ? state->options.client : videoHTTPClient();
  const net::Response response = co_await client->data(std::move(request));
  if (response.statusCode() < 200 || response.statusCode() > 299) {
    throw MediaError(fmt::format("the video server answered {}", response.statusCode()));
  }
  if (response.body.size() > state->options.maxBytes) throw MediaError("the video is larger than allowed");
  std::error_code ec;
  fs::create_directories(state->file.parent_path(), ec);
  writeFileAtomically(state->file, std::string_view(response.body));
  try {
    VideoDecoder check(state->file);
  } catch (const MediaError&) {
    fs::remove(state->file, ec);
    throw;
  }
  co_return state->file;
}

SharedTask<fs::path> VideoAsset::currentFetch() const {
  std::unique_lock lock(state_->mutex);
  // A finished fetch is reused while its file is there; one that failed (or whose file went)
  // gives way to a new attempt.
  std::error_code ec;
  if (!state_->fetch || (state_->fetch->isDone() && !fs::exists(state_->file, ec))) {
    // Weak: the state owns the job. The job starts at once below, while the state is alive.
    state_->fetch.emplace(ioPool(), [weak = std::weak_ptr<State>(state_)] { return fetch(weak.lock()); });
  }
  SharedTask<fs::path> job = *state_->fetch;
  lock.unlock();
  job.start();
  return job;
}

Task<fs::path> VideoAsset::load() const {
  const SharedTask<fs::path> job = currentFetch();
  co_return co_await job.value();
}

}  // namespace platform::media
