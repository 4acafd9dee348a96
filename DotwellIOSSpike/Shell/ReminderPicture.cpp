/*
 * Produces the reminder's picture from the thumbnail cache, rendering only on a miss, and bundles
 * it with the painted-cell lookup and the event sender for the reminders.
 */
#include <Shell/ReminderPicture.h>

#include <Content/ProjectStore.h>
#include <Saves/SaveThumbnails.h>

#include <Platform/Core/RunLoop.h>

#include <unordered_set>

namespace dotwell {

std::optional<std::string> reminderPicturePNG(const DrawingRaw& drawing, const std::vector<std::int64_t>& painted,
                                              const std::string& cacheKey) {
  platform::assertOnMainLoop();
  auto& cache = SaveThumbnailCache::shared();
  // A hit is used without looking at `drawing` or `painted`, so the key has to stand for both.
  auto image = cache.find(cacheKey);
  if (!image) {
    image = renderSaveThumbnail(drawing.colors, drawing.matrix,
                                std::unordered_set<std::int64_t>(painted.begin(), painted.end()), false);
    cache.insert(cacheKey, *image);
  }
  try {
    const auto bytes = image->bitmap().encodePNG();
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ReminderServices reminderServices(
    std::function<void(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters)>
        sendEvent) {
  ReminderServices services;
  services.paintedIndices = [](const std::string& drawingId) -> std::vector<std::int64_t> {
    // Fetched on each call, so the services can be built before the store is set. No store, an
    // unknown id and a null record all give an empty list.
    const auto store = ProjectStore::shared();
    if (!store) return {};
    const auto& records = store->records();
    const auto found = records.find(drawingId);
    if (found == records.end() || !found->second) return {};
    return found->second->paintedIndices;
  };
  services.reminderPNG = reminderPicturePNG;
  services.sendEvent = std::move(sendEvent);
  return services;
}

}  // namespace dotwell
