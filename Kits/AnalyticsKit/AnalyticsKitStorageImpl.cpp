/*
 * Keeps the event queue in memory and mirrors it to one JSON file. Construction loads the file
 * into the cache, or sets a file it cannot read or decode aside and starts empty. Later changes
 * build a new list from the cache and hand it to storeEvents, which writes the file and then
 * replaces the cache. Errors are logged where they are caught and thrown on, except in the
 * constructor and the move aside, which only log them.
 */
#include <AnalyticsKit/AnalyticsKitLogger.h>
#include <AnalyticsKit/AnalyticsKitStorageImpl.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

namespace orvik::analytics {

namespace {
constexpr std::string_view kStorageCategory = "AnalyticsKitStorage";
}

AnalyticsKitStorageImpl::AnalyticsKitStorageImpl()
    : AnalyticsKitStorageImpl(platform::Container::shared().library() / kFileName) {}

AnalyticsKitStorageImpl::AnalyticsKitStorageImpl(std::filesystem::path path) : path_(std::move(path)) {
  try {
    cachedEvents_ = loadStoredEvents();
  } catch (...) {
    const auto error = std::current_exception();
    cachedEvents_.clear();
    moveUnreadableFileAside();
    AnalyticsKitLogger::log(LogLevel::error, "Stored events decoding error", kStorageCategory, "init()", error);
  }
}

std::vector<Event> AnalyticsKitStorageImpl::loadStoredEvents() const {
  try {
    const auto text = platform::readFile(path_, kMaxFileBytes);
    if (!text) return {};
    const nlohmann::json array = platform::json::parse(*text, kMaxFileBytes);
    if (!array.is_array()) throw platform::json::JsonError("the event file does not hold a JSON array");
    std::vector<Event> events;
    events.reserve(array.size());
    // One event that fails to decode throws out of the loop, so the whole file counts as
    // unreadable and goes aside, its good events included.
    for (const auto& item : array) events.push_back(item.get<Event>());
    return events;
  } catch (...) {
    AnalyticsKitLogger::log(LogLevel::error, "Retrieving events error", kStorageCategory, "loadStoredEvents()",
                            std::current_exception());
    throw;
  }
}

void AnalyticsKitStorageImpl::storeEvents(const std::vector<Event>& events) {
  try {
    // An empty list becomes [], not null, so an emptied queue still loads as an array at the next
    // start.
    const nlohmann::json array = events;
    std::filesystem::create_directories(path_.parent_path());
    platform::writeFileAtomically(path_, platform::json::write(array));
    // Comes after the write: if serializing or writing throws, the cache still holds the old
    // queue.
    cachedEvents_ = events;
  } catch (...) {
    AnalyticsKitLogger::log(LogLevel::error, "Store events error", kStorageCategory, "storeEvents(_:)",
                            std::current_exception());
    throw;
  }
}

void AnalyticsKitStorageImpl::appendEvents(const std::vector<Event>& events, std::size_t maxLength) {
  try {
    std::vector<Event> all = cachedEvents_;
    all.insert(all.end(), events.begin(), events.end());
    // Cached events come first in the list, so on equal indices the stable sort keeps them ahead
    // of the new ones.
    std::stable_sort(all.begin(), all.end(),
                     [](const Event& a, const Event& b) { return a.localEventIndex < b.localEventIndex; });
    // Drops from the front, where the lowest indices are: with 5 events and a maxLength of 3 the
    // first 2 go; a maxLength of 0 empties the queue.
    if (all.size() > maxLength) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(maxLength));
    storeEvents(all);
  } catch (...) {
    AnalyticsKitLogger::log(LogLevel::error, "Appending events error", kStorageCategory, "appendEvents(_:maxLength:)",
                            std::current_exception());
    throw;
  }
}

void AnalyticsKitStorageImpl::deleteEvents(const std::vector<Event>& events) {
  try {
    std::vector<Event> kept;
    kept.reserve(cachedEvents_.size());
    for (const auto& event : cachedEvents_) {
      if (std::find(events.begin(), events.end(), event) == events.end()) kept.push_back(event);
    }
    storeEvents(kept);
  } catch (...) {
    AnalyticsKitLogger::log(LogLevel::error, "deleting events error", kStorageCategory, "deleteEvents(_:)",
                            std::current_exception());
    throw;
  }
}

void AnalyticsKitStorageImpl::moveUnreadableFileAside() {
  std::error_code ec;
  // Looks at a link itself, so even one whose target is gone is moved; with nothing at the path
  // there is nothing to do.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) return;
  auto aside = path_;
  aside += kUnreadableSuffix;
  // The older copy goes first: a folder in the file's place cannot be renamed over it (nor a file
  // over an older folder), and left where it is the queue could never be stored again.
  std::filesystem::remove_all(aside, ec);
  // Overwrites ec, so the check below judges the rename alone and not the removal before it.
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // Left in place: the next store replaces it, which is the only way the queue can go on.
    AnalyticsKitLogger::log(LogLevel::error, "Clean events error", kStorageCategory, "cleanEvents()",
                            std::make_exception_ptr(std::system_error(ec)));
  }
}

}  // namespace orvik::analytics
