/*
 * Turns catalog actions into named reports. The public functions put their arguments into a small
 * JSON object and pass it to one shared helper, which serialises it and hands name and text to the
 * sources object.
 */
#include <Catalog/CatalogAnalytics.h>

#include <Catalog/CatalogSources.h>

#include <nlohmann/json.hpp>

namespace dotwell::CatalogAnalytics {

namespace {

void sendCatalogEvent(CatalogSources& sources, const std::string& kind, const nlohmann::json& payload) {
  std::string content;
  try {
    // dump() throws when a string is not valid UTF-8, which a category id or an event description
    // could be; the event's name still goes out then.
    content = payload.dump();
  } catch (const nlohmann::json::exception&) {
    content.clear();  // a payload that cannot be written goes out empty
  }
  sources.sendActivityReport(kind, content);
}

}  // namespace

void categoryClicked(CatalogSources& sources, const std::string& categoryId) {
  sendCatalogEvent(sources, "category_clicked", {{"category_id", categoryId}});
}

// The button is reported by a fixed name, not by its enum number; a value other than daily goes
// out as "short_event".
void carouselClicked(CatalogSources& sources, CarouselButton button) {
  sendCatalogEvent(sources, "carousel_clicked",
                   {{"button_id", button == CarouselButton::daily ? "daily" : "short_event"}});
}

void giftCountdownClicked(CatalogSources& sources, std::int64_t secondsRemaining) {
  sendCatalogEvent(sources, "gift_countdown_clicked", {{"seconds_remaining", secondsRemaining}});
}

void shortEventDisplayed(CatalogSources& sources, const std::string& description, std::int64_t completion) {
  sendCatalogEvent(sources, "short_event_displayed", {{"event_desc", description}, {"event_completion", completion}});
}

void endOfCollectionReached(CatalogSources& sources, const std::string& categoryId) {
  sendCatalogEvent(sources, "end_of_collection_reached", {{"category_id", categoryId}});
}

}  // namespace dotwell::CatalogAnalytics
