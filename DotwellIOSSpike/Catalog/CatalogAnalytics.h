#pragma once
// The catalog's analytics events, each sent as an activity report (kind = the event's name,
// content = its JSON payload). Never fails towards the caller.
#include <cstdint>
#include <string>

namespace dotwell {

class CatalogSources;

enum class CarouselButton { daily, shortEvent };

namespace CatalogAnalytics {

void categoryClicked(CatalogSources& sources, const std::string& categoryId);
void carouselClicked(CatalogSources& sources, CarouselButton button);
void giftCountdownClicked(CatalogSources& sources, std::int64_t secondsRemaining);
void shortEventDisplayed(CatalogSources& sources, const std::string& description, std::int64_t completion);
void endOfCollectionReached(CatalogSources& sources, const std::string& categoryId);

}  // namespace CatalogAnalytics
}  // namespace dotwell
