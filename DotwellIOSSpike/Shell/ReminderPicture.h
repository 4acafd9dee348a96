#pragma once
// The picture the unfinished-drawing reminders carry: the save's progress look (painted cells in
// their colours, unpainted ones light grey, empty cells white, one pixel per cell), taken from the
// save thumbnails' cache under the reminder's key or rendered and cached there, encoded as PNG.
//
// `reminderServices()` gives the reminders the project store's painted cells and this picture.
//
// Main run loop (the thumbnail cache lives there).
#include <Shell/LocalNotifications.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// PNG bytes, or none when the picture cannot be encoded.
std::optional<std::string> reminderPicturePNG(const DrawingRaw& drawing, const std::vector<std::int64_t>& painted,
                                              const std::string& cacheKey);

/// The painted cells from the shared project store's records, the picture above, and `sendEvent`.
ReminderServices reminderServices(
    std::function<void(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters)>
        sendEvent);

}  // namespace dotwell
