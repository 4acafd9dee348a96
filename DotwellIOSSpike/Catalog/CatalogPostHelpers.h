#pragma once
// Helpers over catalog posts shared by the catalog model and screen (and the drawing preview
// sheet): the full-colour picture of a post, the daily post of a date, the For You filter, the
// merge of two post lists, and the registration of the posts that count as free drawings.
//
// The picture cache keys on the post id alone ("<post_id>_bg_color"): a post whose drawing changes
// under the same id keeps the picture first made for it, for the life of the process.
//
// Everything runs on the main loop.
#include <Content/CatalogPost.h>
#include <Content/DailyMonth.h>
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>
#include <Platform/UI/Graphics/Image.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

inline constexpr std::string_view kForYouCategory = "__for_you__";
inline constexpr std::string_view kShortEventCategory = "__short_event__";
inline constexpr std::string_view kCommunityCategory = "category_community";
inline constexpr std::string_view kUAImagesCategory = "category_ua_images_v2";

/// The full-colour picture of a post, one pixel per cell, kept for the process. Never empty: a
/// post without cells gets an 8 × 8 white picture.
platform::ui::Image tileColorImage(const CatalogPost& post);
/// Renders the picture without the cache.
platform::ui::Image renderTileImage(const CatalogPost& post);

/// The post of the daily picture of `date` in `zone` (empty: the device's zone); days past the
/// end of a month's list give its last post.
std::optional<std::string> dailyPostId(const std::vector<DailyMonth>& months,
                                       std::chrono::system_clock::time_point date, std::string_view zone = {});

/// For You hides the posts whose summary is `done`; any other category keeps every post.
std::vector<CatalogPost> forYouVisiblePosts(const std::vector<CatalogPost>& posts, std::string_view categoryId,
                                            const std::map<std::string, SummaryStatus>& summaries);

/// `front` followed by the posts of `back` whose id is not in `front`.
std::vector<CatalogPost> mergePostLists(const std::vector<CatalogPost>& front, const std::vector<CatalogPost>& back);

}  // namespace dotwell
