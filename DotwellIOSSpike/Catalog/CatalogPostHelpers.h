#pragma once
// Helpers over catalog posts shared by the catalog model and screen (and the drawing preview
// sheet): the full-colour picture of a post, the daily post of a date, the For You filter, the
// merge of two post lists, and the registration of the posts that count as free drawings.
//
// The picture cache keys on the post id plus a digest of its colours and matrix, so a post whose
// drawing changes under the same id gets a new picture instead of a stale one.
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

/// A digest of a drawing's colours and matrix (FNV-1a over their text form).
std::uint64_t drawingDigest(const std::map<std::string, std::string>& colors,
                            const std::vector<std::vector<std::int64_t>>& matrix);

/// The full-colour picture of a post, one pixel per cell, kept for the process. Never empty: a
/// post without cells gets an 8 × 8 white picture.
platform::ui::Image tileColorImage(const CatalogPost& post);
/// Renders the picture without the cache.
platform::ui::Image renderTileImage(const CatalogPost& post);

/// The post of the daily picture of `date` in `zone` (empty: the device's zone); days past the
/// end of a month's list give its last post.
std::optional<std::string> dailyPostId(const std::vector<DailyMonth>& months, std::chrono::system_clock::time_point date,
                                       std::string_view zone = {});

/// For You hides the posts whose summary is `done`; any other category keeps every post.
std::vector<CatalogPost> forYouVisiblePosts(const std::vector<CatalogPost>& posts, std::string_view categoryId,
                                            const std::map<std::string, SummaryStatus>& summaries);

/// `front` followed by the posts of `back` whose id is not in `front`.
std::vector<CatalogPost> mergePostLists(const std::vector<CatalogPost>& front, const std::vector<CatalogPost>& back);

/// The process-wide sets of posts that count as free drawings (community posts, and the UA-image
/// posts in a UA build), with the change signal that the unlocked-drawings rule observes.
class FreeDrawingSets {
 public:
  static FreeDrawingSets& shared();
  /// Empties the sets and the signal (tests).
  static void resetShared();

  const std::set<std::string>& communityPostIds() const { return community_; }
  const std::set<std::string>& uaImagePostIds() const { return uaImages_; }
  /// Raised by 1 on every change of the sets.
  platform::Published<std::int64_t> revision{0};

  /// Adds the ids; raises `revision` when the set grew.
  void registerCommunityPostIds(const std::vector<std::string>& ids);
  /// Does nothing unless `uaBuild`.
  void registerUAImagePostIds(const std::vector<std::string>& ids, bool uaBuild);

 private:
  std::set<std::string> community_;
  std::set<std::string> uaImages_;
};

}  // namespace dotwell
