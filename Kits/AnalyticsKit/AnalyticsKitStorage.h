#pragma once
// The event file as the analytics manager sees it.
#include <AnalyticsKit/Event.h>

#include <cstddef>
#include <vector>

namespace orvik::analytics {

/// Used only from the analytics manager's queue, one call at a time.
class AnalyticsKitStorage {
 public:
  virtual ~AnalyticsKitStorage() = default;

  /// The stored events, ascending by local index.
  virtual const std::vector<Event>& cachedEvents() const = 0;
  /// Adds `events`, sorts stably by local index and keeps the newest `maxLength`. Throws when the
  /// file cannot be written; then nothing changed.
  virtual void appendEvents(const std::vector<Event>& events, std::size_t maxLength) = 0;
  /// Removes every stored event equal to one of `events`. Throws when the file cannot be written;
  /// then nothing changed.
  virtual void deleteEvents(const std::vector<Event>& events) = 0;
};

}  // namespace orvik::analytics
