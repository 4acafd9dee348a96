#pragma once
// A video at a URL, fetched once into the app's cache and checked before anyone plays it.
//
// The file is fetched through the HTTP client (with the asset's "User-Agent", an idle time-out, an
// overall time-out and a size bound) and written atomically under Library/Caches/Videos, named by
// the SHA-256 of the URL's text, so a later asset for the same URL (in this run or the next) reads
// the cached file without a request. A fetched file is kept only when it is a whole, playable
// video: an HTTP error, a page of HTML or a file cut short fails the load and leaves no cache file.
// FFmpeg only ever reads local files here; its network protocols are never used.
//
// Any thread. `load` may be awaited by many callers at once; one fetch serves them all.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::net {
class HTTPClient;
}

namespace platform::media {

struct VideoAssetOptions {
  /// Sent as "User-Agent" with the request.
  std::string userAgent{};
  /// No byte for this long fails the fetch.
  Nanoseconds idleTimeout = std::chrono::seconds(30);
  /// A larger video fails the fetch (it is read into memory before it is written).
  std::size_t maxBytes = std::size_t{64} << 20;
  /// Where the file goes; empty: Library/Caches/Videos of the app container.
  std::filesystem::path cacheFolder{};
  /// The client to fetch with; null: the videos' own client (whole fetch within two minutes).
  std::shared_ptr<net::HTTPClient> client{};
};

class VideoAsset {
 public:
  VideoAsset(net::URL url, VideoAssetOptions options);
  /// Cancels a fetch still running and waits (at most `kFetchJoinTimeout` of real time) until it
  /// has ended: no fetch outlives its asset.
  ~VideoAsset();
  static constexpr std::chrono::milliseconds kFetchJoinTimeout{5000};
  VideoAsset(const VideoAsset&) = delete;
  VideoAsset& operator=(const VideoAsset&) = delete;

  const net::URL& url() const;
  const std::string& userAgent() const;
  /// The cache file this asset reads or writes (whether or not it exists yet).
  std::filesystem::path cacheFile() const;

  /// The checked local file: the cached one when present and sound, else fetched now. Throws
  /// MediaError (or the client's URLError) on failure; a later call tries again.
  Task<std::filesystem::path> load() const;

 private:
  struct State;
  static Task<std::filesystem::path> fetch(std::shared_ptr<State> state);
  SharedTask<std::filesystem::path> currentFetch() const;

  std::shared_ptr<State> state_;
};

}  // namespace platform::media
