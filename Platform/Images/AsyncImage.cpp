/*
 * Loads one picture for a view and publishes the outcome through two shared states, the phase and
 * the URL it belongs to. The view's body starts a task that awaits the bounded load and then
 * writes both states. The load puts one time limit around the whole chain: a file read or an HTTP
 * fetch, then decoding on the I/O pool. Ordinary failures travel back as empty optionals and
 * become the failure phase only at the end, while a cancellation travels as an exception and
 * leaves both states as they were.
 */
#include <Platform/Images/AsyncImage.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <Platform/Images/ImagesLog.h>

#include <chrono>
#include <filesystem>
#include <span>

namespace platform::ui::decl {

namespace {

constexpr std::string_view kFileScheme = "file://";

std::optional<ui::Image> decodeBytes(const std::string& bytes, double scale) {
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  auto bitmap = decodePhoto(data, PhotoLimits{.maxBytes = AsyncImage::kMaxBytes, .maxPixels = AsyncImage::kMaxPixels});
  if (!bitmap) return std::nullopt;
  // A scale of zero or less, or NaN, fails the comparison and becomes 1.
  return ui::Image(std::move(*bitmap), scale > 0 ? scale : 1);
}

/// The file a file URL names when it lies inside the container; none otherwise.
std::optional<std::filesystem::path> containedFile(std::string_view url) {
  std::string path(url.substr(kFileScheme.size()));
  // Percent-escapes in a file URL's path.
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // In "/a%20b" the digits "20" become the byte 32, a space, and the index skips both of them.
    // An escape cut short at the end, as in "/a%2", is copied as it stands.
    if (path[i] == '%' && i + 2 < path.size()) {
      decoded.push_back(static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      decoded.push_back(path[i]);
    }
  }
  const std::filesystem::path absolute(decoded);
  if (!absolute.is_absolute()) return std::nullopt;
  const auto root = std::filesystem::weakly_canonical(Container::shared().root());
  // Folding ".." before comparing matters: with the root "/c", the path "/c/a/../../x" becomes
  // "/x", whose relative form "../x" is refused by the next check.
  const auto relative = absolute.lexically_normal().lexically_relative(root);
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
  // The comparison above is on text alone and does not notice links below the root, so the final
  // path comes from `confined`.
  return platform::confined(root, relative.string());
}

Task<std::optional<std::string>> readContainedFile(std::filesystem::path path) {
  try {
    co_return readFile(path, AsyncImage::kMaxBytes);
  } catch (const std::exception& e) {
    imagesLog().warning("[AsyncImage] file not read: {}", e.what());
    co_return std::nullopt;
  }
}

Task<std::optional<std::string>> fetch(std::string url) {
  auto parsed = net::URL::parse(url);
  // This is where other schemes end: whatever is not a file URL arrives here, and only http and
  // https go further.
  if (!parsed || !parsed->isHTTP()) co_return std::nullopt;
  // Built at the first fetch and shared by the later ones.
  static net::HTTPClient client([] {
    net::HTTPClientConfiguration configuration;
    configuration.maxBodySize = AsyncImage::kMaxBytes;
    configuration.timeoutIntervalForRequest = std::chrono::seconds(static_cast<int>(AsyncImage::kTimeoutSeconds));
    return configuration;
  }());
  try {
    auto request = client.data(net::URLRequest(*parsed));
    const auto response = co_await std::move(request);
    if (response.statusCode() < 200 || response.statusCode() >= 300) co_return std::nullopt;
    co_return response.body;
  } catch (const net::URLError& e) {
    // Rethrown so that a cancelled load is not taken for a failed one; an empty result here would
    // end as the failure phase.
    if (e.code() == net::URLError::Cancelled) throw;
    co_return std::nullopt;
  }
}

Task<std::optional<ui::Image>> loadUnbounded(std::string url, double scale) {
  std::optional<std::string> bytes;
  if (url.starts_with(kFileScheme)) {
    const auto file = containedFile(url);
    if (!file) {
      imagesLog().warning("[AsyncImage] a file outside the app's folder is not read");
      co_return std::nullopt;
    }
    auto read = runOn<std::optional<std::string>>(ioPool(), readContainedFile(*file));
    bytes = co_await std::move(read);
  } else {
    bytes = co_await fetch(std::move(url));
  }
  // Both sources meet here, so the size limit holds whichever way the bytes came.
  if (!bytes || bytes->empty() || bytes->size() > AsyncImage::kMaxBytes) co_return std::nullopt;
  // The lambda captures nothing and takes the bytes as a parameter, because the lambda itself is
  // gone before the coroutine finishes, while parameters live in the coroutine's frame.
  auto decode = runOn<std::optional<ui::Image>>(ioPool(),
                                                [](std::string data, double s) -> Task<std::optional<ui::Image>> {
                                                  co_return decodeBytes(data, s);
                                                }(std::move(*bytes), scale));
  co_return co_await std::move(decode);
}

}  // namespace

Task<void> runAsyncImageLoad(std::optional<std::string> url, double scale, State<AsyncImagePhase> phase,
                             State<std::optional<std::string>> loadedURL) {
  // Having no URL counts as a finished load: both states are reset, so `body` finds them matching.
  if (!url) {
    loadedURL.set(url);
    phase.set(AsyncImagePhase{});
    co_return;
  }
  auto load = loadAsyncImage(*url, scale);
  auto image = co_await std::move(load);
  // Written only after the load has ended, with no suspension between the two writes. Until then
  // `loadedURL` still names the earlier picture, which is how `body` knows that the phase is out
  // of date.
  loadedURL.set(url);
  phase.set(image ? AsyncImagePhase{AsyncImagePhase::Kind::success, std::move(image)}
                  : AsyncImagePhase{AsyncImagePhase::Kind::failure, std::nullopt});
}

Task<std::optional<ui::Image>> loadAsyncImage(std::string url, double scale) {
  try {
    // One limit covers reading or fetching and decoding together, not each step by itself.
    auto load = withTimeout<std::optional<ui::Image>>(
        std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(AsyncImage::kTimeoutSeconds)),
        loadUnbounded(std::move(url), scale));
    co_return co_await std::move(load);
  } catch (const TimeoutError&) {
    imagesLog().warning("[AsyncImage] no picture within {} s", AsyncImage::kTimeoutSeconds);
    co_return std::nullopt;
  }
}

AnyView AsyncImage::body() const {
  // When the URL changes from A to B, `loadedURL` still holds A, so the content gets an empty
  // phase instead of A's picture under B's URL.
  const bool current = *loadedURL == url;
  const AsyncImagePhase shown = current ? *phase : AsyncImagePhase{};
  // The task's closure may be replaced while the load is under way, so the load keeps its own
  // copies (a coroutine's parameters live in its frame; a lambda's captures do not).
  auto job = [url = url, scale = scale, phase = phase, loadedURL = loadedURL] {
    return runAsyncImageLoad(url, scale, phase, loadedURL);
  };
  return content(shown).task(url.value_or(std::string()), std::move(job));
}

}  // namespace platform::ui::decl
