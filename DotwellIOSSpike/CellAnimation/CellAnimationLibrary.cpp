// The cell-animation library: memory cache, disk cache, raw-files download and one load per key.
//
// A load runs as its own task on the main loop (so a cancelled caller never cuts it short) and
// hops to the I/O pool for every disk access and for the decode. Order within a load:
//   1. the cached file, when present, is decoded; when it is empty, unreadable (a folder) or does
//      not decode it is removed with one line (it would fail the same way for ever) and the load
//      goes on to the download;
//   2. the download: only status 200 with a non-empty body within the size cap counts;
//   3. the body is decoded, and only a body that decoded is written to the disk cache.
#include <CellAnimation/CellAnimationLibrary.h>

#include <Platform/Core/Executor.h>
#include <CellAnimation/CellAnimationLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace dotwell {

namespace fs = std::filesystem;
using platform::Task;
using AnimationPtr = PixelCellAnimationLibrary::AnimationPtr;

namespace {

// Owned by the settings store; read here directly so the library does not depend on it.
constexpr std::string_view kAnimationsEnabledKey = "DrawingAnimationsManager_AnimationsEnabled";
// The longest file name the common file systems take.
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr auto kRequestTimeout = std::chrono::seconds(60);

// On when nothing is stored; otherwise on exactly when the stored value reads as the integer 1
// (a stored boolean true does). Without a usable container the switch reads as on.
bool storedAnimationsSwitch() {
  try {
    const auto& defaults = platform::UserDefaults::standard();
    if (!defaults.object(kAnimationsEnabledKey)) return true;
    return defaults.integer(kAnimationsEnabledKey) == 1;
  } catch (const platform::StorageError& e) {
    cellAnimationLog().warning("[CellAnim] settings unreadable, animations stay on: {}", e.what());
    return true;
  }
}

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const auto n = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                   (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                   static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

struct DecodeOutcome {
  AnimationPtr animation;
  std::string error;  // the error's text form when it did not decode
};

// ---- jobs that run on the I/O pool (by-value arguments only) ----

// A cached file that cannot be used counts as missing and is removed with one line: left in place
// (a folder, an empty or oversized file) it would fail every later request the same way, and the
// download makes it anew.
void dropCachedFile(const fs::path& file, std::string_view why) {
  std::error_code ec;
  fs::remove_all(file, ec);
  cellAnimationLog().warning("[CellAnim] cached file {} unusable ({}); {}", file.filename().string(), why,
                             ec ? "could not remove it: " + ec.message() : std::string("removed"));
}

Task<std::optional<std::string>> readCachedFile(fs::path file, std::size_t maxBytes) {
  try {
    auto bytes = platform::readFile(file, maxBytes);
    if (!bytes || !bytes->empty()) co_return bytes;
    dropCachedFile(file, "empty");
  } catch (const platform::StorageError& e) {
    dropCachedFile(file, e.what());
  }
  co_return std::nullopt;
}

}  // namespace

std::size_t PixelCellAnimationLibrary::removeDamagedCacheFiles(const fs::path& folder,
                                                               const CellAnimationSettings& settings) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".pxca") files.push_back(it->path());
  std::size_t removed = 0;
  for (const auto& file : files) {
    std::string why;
    try {
      const auto bytes = platform::readFile(file, settings.maxFileBytes);
      if (!bytes || bytes->empty()) {
        why = "empty";
      } else {
        (void)PixelCellAnimationBinary::decode(*bytes, settings.maxInflatedBytes);
        continue;
      }
    } catch (const std::exception& e) {
      why = e.what();
    }
    dropCachedFile(file, why);
    ++removed;
  }
  return removed;
}

namespace {

Task<DecodeOutcome> decodeBytes(std::shared_ptr<const std::string> bytes, std::size_t maxInflatedBytes) {
  try {
    co_return DecodeOutcome{
        std::make_shared<const PixelCellAnimation>(PixelCellAnimationBinary::decode(*bytes, maxInflatedBytes)), {}};
  } catch (const PixelCellAnimationBinary::DecodeError& e) {
    co_return DecodeOutcome{nullptr, e.text()};
  }
}

// The decode failure has its own line already.
Task<void> removeCachedFile(fs::path file) {
  std::error_code ec;
  fs::remove_all(file, ec);
  if (ec) cellAnimationLog().warning("[CellAnim] could not remove undecodable cached file: {}", ec.message());
  co_return;
}

Task<void> writeCachedFile(fs::path file, std::shared_ptr<const std::string> bytes) {
  // A disk-cache failure never stops a load: the bytes were decoded already.
  try {
    platform::createPrivateFolder(file.parent_path());
    platform::writeFileAtomically(file, *bytes);
  } catch (const platform::StorageError& e) {
    cellAnimationLog().debug("[CellAnim] cache write failed: {}", e.what());
  }
  co_return;
}

}  // namespace

// The library's state; lives on the main loop (loads hold it, so it outlives a reconfigure).
struct PixelCellAnimationLibrary::State {
  explicit State(Options o) : options(std::move(o)) {}

  Options options;
  std::unordered_map<std::string, AnimationPtr> cache;
  std::vector<std::string> order;  // keys of `cache`, most recently used first
  std::unordered_map<std::string, platform::TaskHandle<AnimationPtr>> inFlight;
  bool stopped = false;  // after `shutdown`: no new load, nothing stored

  bool animationsEnabled() const {
    return options.animationsEnabled ? options.animationsEnabled() : storedAnimationsSwitch();
  }

  platform::net::HTTPClient& client() const {
    return options.httpClient ? *options.httpClient : platform::net::HTTPClient::shared();
  }

  std::optional<fs::path> cacheFileURL(std::string_view fileId) const {
    const auto name = PixelCellAnimationLibrary::cacheFileName(fileId);
    if (!name) return std::nullopt;
    fs::path caches = options.cachesDirectory;
    if (caches.empty()) {
      try {
        caches = platform::Container::shared().caches();
      } catch (const platform::StorageError&) {
        return std::nullopt;
      }
    }
    // The name is Base64 text, so it cannot leave the folder; confined() says so all the same.
    return platform::confined(caches / kCacheFolderName, *name);
  }

  void touch(const std::string& key) {
    std::erase(order, key);
    order.insert(order.begin(), key);
  }

  void store(const std::string& key, AnimationPtr animation) {
    cache.insert_or_assign(key, std::move(animation));
    touch(key);
    while (order.size() > kCapacity) {
      cache.erase(order.back());
      order.pop_back();
    }
  }
};

namespace {

using State = PixelCellAnimationLibrary::State;

// The file's bytes from the raw-files CDN, or null (logged only for a transport failure).
Task<std::optional<std::string>> download(std::shared_ptr<State> state, std::string fileId) {
  const auto base = platform::net::URL::parse(state->options.settings.rawFilesBaseURL);
  if (!base) {
    cellAnimationLog().error("[CellAnim] remote animation {} unavailable: raw-files base URL is not a URL", fileId);
    co_return std::nullopt;
  }
  platform::net::Response response;
  try {
    platform::net::URLRequest request(platform::net::URLBuilder(*base).appendingPathSegment(fileId).build());
    request.timeoutInterval = kRequestTimeout;
    response = co_await state->client().data(std::move(request));
  } catch (const platform::net::URLError& e) {
    cellAnimationLog().warning("[CellAnim] remote animation {} unavailable: {}", fileId, e.what());
    co_return std::nullopt;
  }
  if (response.statusCode() != 200 || response.body.empty()) co_return std::nullopt;
  if (response.body.size() > state->options.settings.maxFileBytes) {
    cellAnimationLog().warning("[CellAnim] remote animation {} unavailable: {} bytes exceed the cap", fileId,
                               response.body.size());
    co_return std::nullopt;
  }
  co_return std::move(response.body);
}

Task<AnimationPtr> fetchAndDecode(std::shared_ptr<State> state, std::string postId, std::string fileId) {
  const auto& settings = state->options.settings;
  const auto file = state->cacheFileURL(fileId);

  if (file) {
    auto readJob = readCachedFile(*file, settings.maxFileBytes);
    std::optional<std::string> cached = co_await platform::runOn(platform::ioPool(), std::move(readJob));
    if (cached && !cached->empty()) {
      auto bytes = std::make_shared<const std::string>(std::move(*cached));
      auto decodeJob = decodeBytes(bytes, settings.maxInflatedBytes);
      DecodeOutcome outcome = co_await platform::runOn(platform::ioPool(), std::move(decodeJob));
      if (outcome.animation) co_return outcome.animation;
      cellAnimationLog().warning("[CellAnim] PXCA decode failed for {}: {}", postId, outcome.error);
      // Left in place it would fail every later request the same way: drop it and fetch afresh.
      auto removeJob = removeCachedFile(*file);
      co_await platform::runOn(platform::ioPool(), std::move(removeJob));
    }
  }

  auto downloadJob = download(state, fileId);
  std::optional<std::string> body = co_await std::move(downloadJob);
  if (!body) co_return nullptr;

  auto bytes = std::make_shared<const std::string>(std::move(*body));
  auto decodeJob = decodeBytes(bytes, settings.maxInflatedBytes);
  DecodeOutcome outcome = co_await platform::runOn(platform::ioPool(), std::move(decodeJob));
  if (!outcome.animation) {
    // Not written to the disk cache: a body that does not decode would only poison it.
    cellAnimationLog().warning("[CellAnim] PXCA decode failed for {}: {}", postId, outcome.error);
    co_return nullptr;
  }
  if (file) {
    auto writeJob = writeCachedFile(*file, bytes);
    co_await platform::runOn(platform::ioPool(), std::move(writeJob));
  }
  co_return outcome.animation;
}

// One load of one key, spawned on the main loop. It removes itself from `inFlight` and stores its
// result whoever still waits for it.
Task<AnimationPtr> load(std::shared_ptr<State> state, std::string key, std::string postId, std::string fileId) {
  AnimationPtr result;
  try {
    auto job = fetchAndDecode(state, std::move(postId), std::move(fileId));
    result = co_await std::move(job);
  } catch (const std::exception& e) {
    if (!state->stopped) cellAnimationLog().warning("[CellAnim] load failed: {}", e.what());
  }
  state->inFlight.erase(key);
  if (result && !state->stopped) state->store(key, result);
  co_return result;
}

Task<AnimationPtr> animationOnMain(std::shared_ptr<State> state, std::string postId, std::string fileId) {
  platform::assertOnMainLoop();
  if (state->stopped || !state->animationsEnabled()) co_return nullptr;
  if (postId.empty() || fileId.empty()) co_return nullptr;

  const std::string key = PixelCellAnimationLibrary::key(postId, fileId);
  if (auto it = state->cache.find(key); it != state->cache.end()) {
    state->touch(key);
    co_return it->second;
  }
  platform::TaskHandle<AnimationPtr> handle;
  if (auto it = state->inFlight.find(key); it != state->inFlight.end()) {
    handle = it->second;
  } else {
    handle = platform::spawn(platform::mainExecutor(), load(state, key, std::move(postId), std::move(fileId)));
    state->inFlight.emplace(key, handle);
  }
  co_return co_await handle.value();
}

}  // namespace

PixelCellAnimationLibrary::PixelCellAnimationLibrary(Options options)
    : state_(std::make_shared<State>(std::move(options))),
      memoryWarnings_(platform::system::NotificationCenter::defaultCenter().addObserver(
          std::string(platform::system::kDidReceiveMemoryWarningNotification),
          [this](const platform::system::Notification&) { clearForMemoryWarning(); })) {}

PixelCellAnimationLibrary::~PixelCellAnimationLibrary() = default;

PixelCellAnimationLibrary& PixelCellAnimationLibrary::shared() {
  static PixelCellAnimationLibrary instance;
  return instance;
}

void PixelCellAnimationLibrary::reconfigure(Options options) {
  platform::assertOnMainLoop();
  state_ = std::make_shared<State>(std::move(options));
}

Task<AnimationPtr> PixelCellAnimationLibrary::animation(std::string postId, std::string fileId) {
  auto job = animationOnMain(state_, std::move(postId), std::move(fileId));
  co_return co_await platform::runOn(platform::mainExecutor(), std::move(job));
}

void PixelCellAnimationLibrary::shutdown() {
  platform::assertOnMainLoop();
  auto state = state_;
  state->stopped = true;
  // Each load erases itself from the map when it ends: cancel from a copy.
  auto loads = std::move(state->inFlight);
  state->inFlight.clear();
  for (auto& [key, handle] : loads) handle.cancel();
  state->cache.clear();
  state->order.clear();
}

void PixelCellAnimationLibrary::clearForMemoryWarning() {
  platform::assertOnMainLoop();
  state_->cache.clear();
  state_->order.clear();
}

std::vector<std::string> PixelCellAnimationLibrary::order() const {
  platform::assertOnMainLoop();
  return state_->order;
}

std::string PixelCellAnimationLibrary::key(std::string_view postId, std::string_view fileId) {
  std::string k = "p:";
  k.append(postId).append("|f:").append(fileId);
  return k;
}

std::optional<std::string> PixelCellAnimationLibrary::cacheFileName(std::string_view fileId) {
  if (fileId.empty()) return std::nullopt;
  std::string name = base64(fileId);
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '+', '-');
  name += ".pxca";
  if (name.size() > kMaxFileNameBytes) return std::nullopt;
  return name;
}

std::optional<fs::path> PixelCellAnimationLibrary::cacheFileURL(std::string_view fileId) const {
  return state_->cacheFileURL(fileId);
}

}  // namespace dotwell
