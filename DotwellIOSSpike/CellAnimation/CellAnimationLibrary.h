#pragma once
// PixelCellAnimationLibrary: the one place the app obtains cell animations.
//
// Given a post id and the animation file id its post data names, `animation` answers the decoded
// animation or null. It keeps the last 8 decoded animations in memory (least recently used goes
// first), every file that decoded in a disk cache ("pixel-cell-animations" in the caches folder,
// one file per file id), fetches from the raw-files CDN what the disk lacks, and runs one load per
// key at a time: concurrent requests for a key share one disk read, one download and one decode.
//
// Invariants worth knowing:
// - only bytes that decoded are written to the disk cache, and a cached file that no longer
//   decodes is removed and fetched again, so one bad file never poisons later requests;
// - decoding and file I/O run on the I/O pool, never on the main loop;
// - a started load always runs to its end and stores its result, even when every caller waiting
//   for it was cancelled; only `shutdown` (at quit) cancels it;
// - a failed load stores nothing in memory, so the next request tries again.
//
// Lives on the main run loop: its maps are touched only there. `animation` may be awaited from
// any executor (it hops to the main loop and back); the other members are called on the main loop.
#include <CellAnimation/CellAnimationFile.h>
#include <CellAnimation/CellAnimationSettings.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Task.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {
class HTTPClient;
}

namespace dotwell {

class PixelCellAnimationLibrary {
 public:
  /// Shared, immutable: callers keep it as long as they draw it.
  using AnimationPtr = std::shared_ptr<const PixelCellAnimation>;

  /// Most animations kept in memory.
  static constexpr std::size_t kCapacity = 8;
  /// The folder inside the caches directory.
  static constexpr std::string_view kCacheFolderName = "pixel-cell-animations";

  struct Options {
    CellAnimationSettings settings;
    /// The user's switch for drawing animations, read on the main loop when a request arrives.
    /// Empty: the settings store's stored value ("DrawingAnimationsManager_AnimationsEnabled" in
    /// the standard user defaults: on when absent, else on exactly when its integer value is 1).
    std::function<bool()> animationsEnabled;
    /// Null: the process's shared HTTP client.
    std::shared_ptr<platform::net::HTTPClient> httpClient;
    /// Empty: the container's caches folder.
    std::filesystem::path cachesDirectory;
  };

  explicit PixelCellAnimationLibrary(Options options = {});
  ~PixelCellAnimationLibrary();
  PixelCellAnimationLibrary(const PixelCellAnimationLibrary&) = delete;
  PixelCellAnimationLibrary& operator=(const PixelCellAnimationLibrary&) = delete;

  /// The app's instance, created on first use with default options.
  static PixelCellAnimationLibrary& shared();

  /// Starts over with `options` and empty memory caches (start-up configuration and tests). Loads
  /// still running finish against the state they started with. Main loop.
  void reconfigure(Options options);

  /// The animation of `fileId` for `postId`, or null when animations are switched off, an id is
  /// empty, or the file cannot be obtained or decoded. Never throws but a cancellation of the
  /// awaiting task (the load itself goes on).
  platform::Task<AnimationPtr> animation(std::string postId, std::string fileId);

  /// At quit, before the process's statics go: cancels the loads in flight (their requests and
  /// waiters end; nothing more is stored or written), empties the memory cache and answers
  /// nothing from then on. Main loop.
  void shutdown();

  /// Empties the memory cache (the app's memory-warning handler calls this). Loads in flight
  /// still store their results; disk files stay.
  void clearForMemoryWarning();

  /// The memory cache's keys, most recently used first. Main loop.
  std::vector<std::string> order() const;

  /// "p:" + post id + "|f:" + file id.
  static std::string key(std::string_view postId, std::string_view fileId);
  /// Standard Base64 of the id's bytes with "/" as "_" and "+" as "-", then ".pxca"; null for an
  /// empty id or when the name would be longer than a file name may be.
  static std::optional<std::string> cacheFileName(std::string_view fileId);
  /// Where the file of `fileId` is cached, or null when there is no caches folder or no name.
  std::optional<std::filesystem::path> cacheFileURL(std::string_view fileId) const;
  /// Removes, with one line each, the cached files in `folder` (a library's cache folder) that do
  /// not decode under `settings` (cut short, emptied, noise, a folder in their place): until its
  /// picture is opened such a file is a lost animation nobody hears of. Returns how many. Any
  /// thread; file work and decoding, so the start-up runs it on the I/O pool.
  static std::size_t removeDamagedCacheFiles(const std::filesystem::path& folder,
                                             const CellAnimationSettings& settings);

  struct State;

 private:
  std::shared_ptr<State> state_;
  // The system's memory-warning notice empties the memory cache (registered for the library's life).
  platform::AnyCancellable memoryWarnings_;
};

}  // namespace dotwell
