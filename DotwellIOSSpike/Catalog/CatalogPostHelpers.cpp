/*
 * Turns catalog posts into pictures with one pixel per cell and builds the post lists the catalog
 * shows. A picture request enters at tileColorImage, which looks in a process-wide cache and falls
 * back to renderTileImage; that turns the post's text palette keys into integers and paints the
 * matrix over a white bitmap. The picture cache is the one piece of changing state kept between
 * calls. The list functions work from their arguments alone and return new vectors.
 */
#include <Catalog/CatalogPostHelpers.h>

#include <BoardModel/HexColor.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace dotwell {

namespace {

// A palette key: an optional sign and decimal digits only.
std::optional<std::int64_t> decimalPaletteKey(std::string_view key) {
  // The whole text has to be consumed: "7" and "+7" give 7 and "-3" gives -3, while "", "+", "7a"
  // and a number too large for 64 bits give nothing. The sign is taken off first because
  // std::from_chars does not accept a leading plus.
  std::string_view digits = key;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

platform::ui::Image whiteTilePlaceholder() {
  static const platform::ui::Image image = [] {
    platform::ui::Bitmap bitmap(8, 8);
    bitmap.clear(platform::ui::Color::whiteColor());
    return platform::ui::Image(std::move(bitmap), 1);
  }();
  return image;
}

// The map has no lock, so it may be touched on the main loop only; tileColorImage asserts this
// before reaching for it.
std::unordered_map<std::string, platform::ui::Image>& tileImageCache() {
  static std::unordered_map<std::string, platform::ui::Image> cache;
  return cache;
}

// Named empties let the conditional expressions in renderTileImage bind a reference to the post's
// own palette or matrix; a temporary in their place would force a copy.
const std::map<std::string, std::string> kNoColors;
const std::vector<std::vector<std::int64_t>> kNoMatrix;

}  // namespace

platform::ui::Image renderTileImage(const CatalogPost& post) {
  const auto& matrix = post.data.matrix ? *post.data.matrix : kNoMatrix;
  if (matrix.empty() || matrix.front().empty()) return whiteTilePlaceholder();
  const auto width = matrix.front().size();
  const auto height = matrix.size();
  // A matrix from the service is outside input: past the board's own limit its bitmap (up to the
  // square of the first row's length) is not made, the placeholder stands in.
  if (width > 4096 || height > 4096) return whiteTilePlaceholder();

  std::unordered_map<std::int64_t, std::uint32_t> palette;
  // Two keys can name the same number. The map is walked in text order and the later one wins:
  // "07" comes before "7", so the colour of "7" stays.
  for (const auto& [key, hex] : post.data.colors ? *post.data.colors : kNoColors) {
    if (const auto index = decimalPaletteKey(key)) palette[*index] = parseHexColor(hex);
  }

  platform::ui::Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
  // White and opaque from the start, so a cell skipped below (zero, without a colour, or absent
  // from a short row) needs no write.
  std::fill(bitmap.data(), bitmap.data() + bitmap.stride() * height, std::uint8_t{255});
  for (std::size_t j = 0; j < height; ++j) {
    const auto& row = matrix[j];
    std::uint8_t* line = bitmap.data() + j * bitmap.stride();
    // The first row sets the width and other rows may differ: at width 3, a row of 5 cells loses
    // its last two and a row of 2 leaves its third pixel white.
    const auto cells = std::min(row.size(), width);
    for (std::size_t k = 0; k < cells; ++k) {
      // The sign of a cell does not matter here: -4 and 4 both take colour 4.
      const auto index = row[k] < 0 ? -row[k] : row[k];
      if (index == 0) continue;
      const auto found = palette.find(index);
      if (found == palette.end()) continue;
      // parseHexColor packs red in the lowest byte.
      line[4 * k] = static_cast<std::uint8_t>(found->second & 0xFF);
      line[4 * k + 1] = static_cast<std::uint8_t>((found->second >> 8) & 0xFF);
      line[4 * k + 2] = static_cast<std::uint8_t>((found->second >> 16) & 0xFF);
      line[4 * k + 3] = 255;
    }
  }
  return platform::ui::Image(std::move(bitmap), 1);
}

platform::ui::Image tileColorImage(const CatalogPost& post) {
  platform::assertOnMainLoop();
  // By post id alone: a post whose drawing changes under the same id keeps its first picture.
  const std::string key = post.post_id + "_bg_color";
  auto& cache = tileImageCache();
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  auto image = renderTileImage(post);
  cache.emplace(key, image);
  return image;
}

std::optional<std::string> dailyPostId(const std::vector<DailyMonth>& months,
                                       std::chrono::system_clock::time_point date, std::string_view zone) {
  platform::CalendarDay day{};
  try {
    day = platform::calendarDay(date, zone);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto month = std::find_if(months.begin(), months.end(), [&](const DailyMonth& m) {
    return m.year == day.year && m.month == static_cast<std::int64_t>(day.month);
  });
  if (month == months.end() || month->postIds.empty()) return std::nullopt;
  const auto last = static_cast<std::int64_t>(month->postIds.size()) - 1;
  // Lists count from 0 and days from 1. With 28 ids, day 1 takes position 0 and day 31 gives 30,
  // clamped to 27. The empty list was turned away above, so the upper bound is never below the
  // lower one, as std::clamp requires.
  const auto position = std::clamp(static_cast<std::int64_t>(day.day) - 1, std::int64_t{0}, last);
  return month->postIds[static_cast<std::size_t>(position)];
}

std::vector<CatalogPost> forYouVisiblePosts(const std::vector<CatalogPost>& posts, std::string_view categoryId,
                                            const std::map<std::string, SummaryStatus>& summaries) {
  if (categoryId != kForYouCategory) return posts;
  std::vector<CatalogPost> visible;
  visible.reserve(posts.size());
  for (const auto& post : posts) {
    const auto it = summaries.find(post.post_id);
    // A post without a summary stays visible.
    if (it != summaries.end() && it->second == SummaryStatus::done) continue;
    visible.push_back(post);
  }
  return visible;
}

std::vector<CatalogPost> mergePostLists(const std::vector<CatalogPost>& front, const std::vector<CatalogPost>& back) {
  if (front.empty()) return back;
  std::set<std::string> frontIds;
  for (const auto& post : front) frontIds.insert(post.post_id);
  auto merged = front;
  // For an id in both lists the copy in `front` is kept. Repeats inside `back` are not removed:
  // front [a, b] and back [b, c, c] give [a, b, c, c].
  for (const auto& post : back)
    if (frontIds.count(post.post_id) == 0) merged.push_back(post);
  return merged;
}

}  // namespace dotwell
