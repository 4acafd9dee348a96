/*
 * Builds the small pieces around catalog tiles: the category pill, the fade-in wrapper and the
 * badge that shows how much work a drawing takes. The badge gets a colour and a fraction from
 * completionEffort, which counts cells once per drawing content and caches the result, then hands
 * the fraction to PieShape. The pill's icon name can be looked up with categoryIconName. Sizes are
 * multiplied by a design scale, so the numbers in the layouts are unscaled points.
 */
#include <Catalog/CatalogTiles.h>
#include <Theme/Palette.h>

#include <Catalog/CatalogPostHelpers.h>
#include <Content/DrawingDigest.h>

#include <Theme/AppFont.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Image.h>

#include <Overlay/PressStyles.h>

#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Ids are matched as exact text, suffix included, so an id that differs in one character falls
// through to the default icon in categoryIconName.
const std::map<std::string, std::string>& categoryIconTable() {
  static const std::map<std::string, std::string> table = {
      {"category_animals_v2_20240808", "category_animals"},
      {"category_books", "category_books"},
      {"category_cute_v2_20240808", "category_cute"},
      {"category_flowers_v2_20240808", "category_flower"},
      {"category_food_v2_20240808", "category_food"},
      {"category_holiday_v2_20240808", "category_seasonnalEvent"},
      {"category_abstract_v2_20240808", "category_mandala"},
      {"category_nature_v2_20240808", "category_nature"},
      {"category_objects_v2_20240808", "category_objects"},
      {"category_people_v2_20240808", "category_people"},
      {"category_sports_v2_20240808", "category_sport"},
      {"category_travel_v2_20240808", "category_travel"},
      {"category_videogames_v2_20240808", "category_videoGames"},
      {"category_short_events", "category_shortEvents"},
      {"category_community", "category_community"},
      {"category_other_v2_24240808", "category_magic"},
      {"category_random_v2_24240808", "category_manga"},
      {"category_ua_images_v2", "category_magic"},
  };
  return table;
}

// Entries are not removed and the map has no lock, so callers have to stay on one thread.
std::unordered_map<std::string, CompletionEffort>& completionEffortCache() {
  static std::unordered_map<std::string, CompletionEffort> cache;
  return cache;
}

}  // namespace

// For You gives no name at all, whereas an unknown id gives "category_default". The short event id
// is first translated to its table key: "__short_event__" becomes "category_short_events" and
// yields "category_shortEvents".
std::optional<std::string> categoryIconName(const std::string& categoryId) {
  if (categoryId == kForYouCategory) return std::nullopt;
  const auto& table = categoryIconTable();
  const auto key = categoryId == kShortEventCategory ? std::string("category_short_events") : categoryId;
  const auto it = table.find(key);
  return it == table.end() ? std::string("category_default") : it->second;
}

CompletionEffort completionEffort(const DrawingRaw& drawing) {
  // The digest of colours and matrix is part of the key, so a drawing changed under the same id is
  // counted again. This differs from tileColorImage, which goes by the id alone.
  const std::string key = drawing.id + "#" + std::to_string(drawingDigest(drawing.colors, drawing.matrix));
  auto& cache = completionEffortCache();
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  std::int64_t count = 0;
  // Zero and negative cells are left out of the count, while renderTileImage paints a negative
  // cell by its magnitude.
  for (const auto& row : drawing.matrix)
    for (const auto cell : row) count += cell > 0 ? 1 : 0;
  // More than 26 colours lowers the bar for the top level: 2000 cells give 0.9 with 30 colours but
  // 0.7 with 20.
  const std::int64_t top = drawing.colors.size() <= 26 ? 4399 : 1999;
  CompletionEffort effort;
  // Tested from the highest level down, so the order matters. At the lower edges, 599 cells give
  // 0.2, 600 give 0.4, 1849 still 0.4 and 1850 give 0.7. With more than 26 colours the 0.7 level
  // covers just 1850 to 1999.
  if (count > top)
    effort = {Color::rgb(235, 138, 61), 0.9};
  else if (count >= 1850)
    effort = {Color::rgb(222, 194, 84), 0.7};
  else if (count >= 600)
    effort = {Color::rgb(74, 148, 217), 0.4};
  else
    effort = {Color::rgb(82, 179, 107), 0.2};
  cache.emplace(key, effort);
  return effort;
}

decl::AnyView CategoryPill::body() const {
  const double s = *ds;
  std::vector<decl::AnyView> row;
  // An icon name the package lacks draws nothing but keeps its 20-point frame.
  if (icon)
    row.push_back(
        decl::Image(*icon).resizable().aspectRatio(std::nullopt, decl::AspectMode::Fit).frame(20 * s, 20 * s));
  // The fixed size keeps a long label at its full width on one line instead of being cut, so the
  // pill grows with its text.
  row.push_back(decl::Text(label)
                    .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Bold))
                    .foregroundColor(selected ? Color::whiteColor() : Color::rgb(75, 75, 75))
                    .lineLimit(1)
                    .fixedSize());
  const decl::RoundedRectangle shape(12 * s);
  auto backdrop = selected ? shape.fill(palette::blue())
                           : decl::ZStack({shape.fill(Color::clear()), shape.stroke(Color::rgb(227, 227, 227), 2 * s)});
  // The rectangular content shape makes the whole 40-point-high area take taps, including the
  // see-through inside of an unselected pill and the corners outside the rounding.
  auto labelView = decl::HStack(std::move(row), 4 * s)
                       .padding(platform::ui::EdgeInsets{0, 10 * s, 0, 12 * s})
                       .frame(std::nullopt, 40 * s)
                       .background(backdrop)
                       .contentShape(decl::AnyShape(decl::Rectangle()));
  auto style = std::make_shared<PixelPressEffectStyle>(2, true, true);
  return decl::Button(action, labelView).buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(style));
}

decl::AnyView CatalogTileAppearance::body() const {
  // The fade is the tile's own animation, so that other views laid out in the same update (the
  // grid's other rows, the floating block) do not move with it.
  return content.opacity(*appeared ? 1 : 0)
      .animation(decl::Animation::easeIn(0.25), *appeared)
      .onAppear([action = onAppearAction, appeared = appeared] {
        // The action runs each time the tile appears, the fade just the first time, because
        // nothing here sets `appeared` back to false. The closure holds its own copies of both and
        // does not refer to this view value.
        if (action) action();
        if (!*appeared) appeared.set(true);
      });
}

platform::ui::Path PieShape::path(const platform::ui::Rect& rect) const {
  platform::ui::Path path;
  const platform::ui::Point centre{rect.midX(), rect.midY()};
  // Angles start at the top of the circle. A fraction of 0.25 ends at 0.25 * 360 - 90 = 0 degrees,
  // pointing right, and 0.9 ends at 234. Negative fractions count as 0, and 1 or more stops at 270
  // degrees, one full turn.
  const double start = -std::numbers::pi / 2;
  const double end = fraction < 1 ? (std::max(fraction, 0.0) * 360 - 90) * std::numbers::pi / 180
                                  : 1.5 * std::numbers::pi;
  // Starting at the centre makes the closed path a wedge; from the arc alone, closing would cut
  // straight across. The radius is half the width, so the rect should be square.
  path.moveTo(centre);
  path.addArc(centre, rect.width() / 2, start, end, true);
  path.close();
  return path;
}

decl::AnyView CompletionTimeBadge::body() const {
  const auto effort = completionEffort(drawing);
  const double s = scale;
  // Later layers lie on top: white disc, clock icon, then the pie. Template rendering discards the
  // icon's own colours, so it takes the effort colour and matches the pie. The pie's offset moves
  // it slightly down without changing the layout.
  return decl::ZStack({
                          decl::Circle().fill(Color::whiteColor()).shadow(Color::rgb(0, 0, 0, 0.2), 1 * s, 0, 0.5 * s),
                          decl::Image("Chrono")
                              .resizable()
                              .renderingMode(platform::ui::RenderingMode::Template)
                              .foregroundColor(effort.color)
                              .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                              .frame(22 * s, 22 * s),
                          PieShape(effort.fraction).fill(effort.color).frame(8.5 * s, 8.5 * s).offset(0, 1.2 * s),
                      })
      .frame(28 * s, 28 * s);
}

}  // namespace dotwell
