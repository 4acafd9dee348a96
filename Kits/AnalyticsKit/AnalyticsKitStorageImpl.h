#pragma once
// The event file: "Events.archive" in the app's Library folder, a JSON array of events in their
// stored form, ascending by local index, at most the manager's cap long. It is the kit's
// persistent queue: an event leaves it only after the endpoint accepted it.
//
// Every store replaces the file atomically (temporary file, flush, rename), so a crash leaves
// the old queue or the new one. A file that cannot be read or decoded at start is moved aside to
// "Events.archive.unreadable" (replacing an older one) instead of being deleted, so the events in
// it can still be recovered by hand; the queue then starts empty.
#include <AnalyticsKit/AnalyticsKitStorage.h>

#include <filesystem>

namespace orvik::analytics {

/// Used only from the analytics manager's queue (no lock of its own).
class AnalyticsKitStorageImpl final : public AnalyticsKitStorage {
 public:
  static constexpr const char* kFileName = "Events.archive";
  static constexpr const char* kUnreadableSuffix = ".unreadable";
  /// A file larger than this is refused as unreadable.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

  /// The file in the shared container's Library folder.
  AnalyticsKitStorageImpl();
  /// Loads `path`; never fails (see above).
  explicit AnalyticsKitStorageImpl(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  const std::vector<Event>& cachedEvents() const override { return cachedEvents_; }
  void appendEvents(const std::vector<Event>& events, std::size_t maxLength) override;
  void deleteEvents(const std::vector<Event>& events) override;

  /// The file's events; empty when there is no file. Throws when it cannot be read or decoded.
  std::vector<Event> loadStoredEvents() const;
  /// Writes `events` and, once written, makes them the cache. Throws on failure.
  void storeEvents(const std::vector<Event>& events);

 private:
  void moveUnreadableFileAside();

  std::filesystem::path path_;
  std::vector<Event> cachedEvents_;
};

}  // namespace orvik::analytics
