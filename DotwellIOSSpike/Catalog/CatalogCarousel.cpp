/*
 * Draws the catalog's banner: a row of swipeable cards, with a pill indicator beneath and a timed
 * advance. One item position is shared by all three: the native carousel gets it as a binding, the
 * timer moves it on, and the indicator derives its page from it. Positions run over a long range
 * around a midpoint and are folded onto the few real pages, so that swiping can go on in both
 * directions. The native carousel asks for cards through a callback and is told of new content by
 * a revision number, so whatever a card shows must count in that number to be redrawn.
 */
#include <Catalog/CatalogCarousel.h>

#include <Catalog/NativeCarousel.h>

#include <Theme/AppFont.h>

#include <Overlay/OverlayStrings.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cctype>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// The search resumes behind the inserted value, so a value that itself contains the placeholder is
// not expanded again. The placeholder must not be empty, since an empty one is found at every
// position.
std::string replacedCarouselPlaceholder(std::string text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

// The shadow shape fills the whole height and the coloured face stops 5 * s short of the bottom,
// which leaves a raised lip. The content gets the same bottom padding, so it is laid out on the
// face and not over the lip.
decl::AnyView carouselCardBackground(std::uint32_t bg, std::uint32_t shadow, double s, decl::AnyView content) {
  const decl::RoundedRectangle shape(18 * s);
  return decl::ZStack({shape.fill(packedCarouselColor(shadow)),
                       shape.fill(packedCarouselColor(bg)).padding(decl::Edges::only(decl::Edge::Bottom), 5 * s),
                       content.padding(decl::Edges::only(decl::Edge::Bottom), 5 * s)});
}

// The height is fixed at 32 * s while the width follows the text plus 10 * s on either side, so
// longer translations widen the badge. Callers pass the card's own colour, which makes the text
// look cut out of the white.
decl::AnyView carouselBadge(const std::string& text, std::uint32_t colour, double s) {
  return decl::Text(text)
      .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Bold))
      .foregroundColor(packedCarouselColor(colour))
      .padding(decl::Edges::horizontal(), 10 * s)
      .frame(std::nullopt, 32 * s)
      .background(decl::RoundedRectangle(8 * s).fill(Color::whiteColor()));
}

}  // namespace

// Weekday, day and month without a year, such as "Sat 7 Mar" in English. The date is read in the
// given zone, so one instant can give different days.
std::string carouselDateText(platform::Date date, std::string_view language, std::string_view zone) {
  return platform::formatDatePattern(date, "EEE d MMM", language, zone);
}

std::string carouselToday() {
  return carouselDateText(platform::Clock::shared().now(), OverlayStrings::languageCode());
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x58CC00 gives 88, 204 and 0 out
// of 255. Higher bits are ignored; opacity comes from `alpha` alone.
Color packedCarouselColor(std::uint32_t colour, double alpha) {
  return Color{((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0, alpha};
}

// Takes the leading hex digits after an optional '#', and stops at the first other character
// instead of failing. "#58CC00" gives 0x58CC00, and text without leading hex digits gives 0,
// black.
std::uint32_t parseCarouselColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::string digits;
  for (const char c : text) {
    // The cast matters: a plain char may be negative for non-ASCII bytes, and isxdigit is
    // undefined for such values.
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    digits.push_back(c);
  }
  // Three digits are the short form, "#FFF" white: read as the number 0xFFF it would be a blue.
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  // Keeps the first six digits, so "58CC00FF" reads as 0x58CC00. The cut also keeps the number
  // within what stoul can hold, which would otherwise throw on a long run of digits.
  if (digits.size() > 6) digits.resize(6);
  // Must come before stoul, which throws when there are no digits.
  if (digits.empty()) return 0;
  return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

// Scales the channels one by one, rounding down: 0x58CC00 becomes 0x48A700 (88 to 72, 204 to 167).
// A channel can't grow, so nothing spills into its neighbour.
std::uint32_t darkenCarouselColor(std::uint32_t colour) {
  const auto channel = [&](int shift) { return static_cast<std::uint32_t>(((colour >> shift) & 0xFF) * 0.82); };
  return channel(16) << 16 | channel(8) << 8 | channel(0);
}

// Folds an item position onto a page, with the midpoint as page 0. Left of the midpoint the
// remainder is negative, hence the added count: with 3 pages, the item just before the midpoint
// gives -1, then (-1 + 3) % 3 = 2, the last page. The early return also keeps a count of 0 out of
// the division.
int carouselPageIndex(std::int64_t item, int pageCount) {
  if (pageCount < 2) return 0;
  const auto r = (item - CatalogCarousel::kMidpoint) % pageCount;
  return static_cast<int>((r + pageCount) % pageCount);
}

// Fills {0} with whole days and {1} with the whole hours left over: 106200 seconds (1 day, 5 and a
// half hours) gives 1 and 5. The last hour reads 0 and 0.
std::string carouselRemainingTimeText(const std::string& format, std::chrono::system_clock::time_point end,
                                      std::chrono::system_clock::time_point now) {
  // An end already past counts as 0, so no negative numbers reach the text.
  const auto seconds = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(end - now).count());
  const auto days = seconds / 86400;
  const auto hours = (seconds % 86400) / 3600;
  return replacedCarouselPlaceholder(replacedCarouselPlaceholder(format, "{0}", std::to_string(days)), "{1}",
                                     std::to_string(hours));
}

// Returning the position unchanged means "stay". The cap is the last item, as the carousel has 2 *
// kMidpoint + 1 of them counted from 0.
std::int64_t carouselAdvancedPosition(std::int64_t position, bool enabled, bool interacting, int pageCount) {
  if (!enabled || interacting || pageCount < 2) return position;
  return std::min<std::int64_t>(position + 1, 2 * CatalogCarousel::kMidpoint);
}

namespace {

// A free coroutine: its parameters live in its frame. Ticks every 3 s while the view is shown;
// each tick reads whether it may advance.
platform::Task<void> runCarouselAdvance(decl::State<std::int64_t> position, decl::State<bool> interacting,
                                        decl::State<bool> enabled, int pages) {
  for (;;) {
    // Waiting comes first, so a newly shown card stays for a full interval before the first
    // advance.
    co_await platform::sleep(platform::Clock::shared(), std::chrono::seconds(3));
    // The states are read after the wait, so a drag or a switch-off that began during it still
    // holds this tick back.
    const auto next = carouselAdvancedPosition(*position, *enabled, *interacting, pages);
    if (next != *position) decl::withAnimation(decl::Animation::easeInOut(0.3), [&] { position.set(next); });
  }
}

}  // namespace

// Page 0 is the event when there is one; every other page is the daily card, which therefore moves
// to page 0 when there is no event.
decl::AnyView CatalogCarousel::card(int page, double s) const {
  const auto text = [this](std::string_view key) { return localized ? localized(key) : std::string(key); };
  decl::AnyView card;
  if (shortEvent && page == 0) {
    const auto bg = parseCarouselColor(shortEvent->bgHex);
    std::vector<decl::AnyView> row{
        decl::VStack(
            {carouselBadge(platform::upperCased(text("event_title"), OverlayStrings::languageCode()), bg, s),
             decl::Text(shortEvent->title)
                 .font(AppFont::appRounded(22 * s, platform::ui::FontWeight::Bold))
                 .foregroundColor(Color::whiteColor())
                 .lineLimit(1)
                 .minimumScaleFactor(0.6)
                 .accessibilityIdentifier("catalog.carousel.event.title"),
             decl::HStack({decl::Image::system("clock.fill")
                               .font(platform::ui::Font::system(13 * s, platform::ui::FontWeight::Bold)),
                           decl::Text(carouselRemainingTimeText(text("short_event_remaining_time"), shortEvent->endDate,
                                                                platform::Clock::shared().now()))
                               .font(AppFont::appRounded(16 * s, platform::ui::FontWeight::Bold))
                               .lineLimit(1)},
                          4 * s)
                 .foregroundColor(Color{1, 1, 1, 0.7})
                 .accessibilityIdentifier("catalog.carousel.event.remaining")},
            4 * s, decl::HorizontalAlignment::Leading)
            // Offered the row's room before the spacer: sharing it evenly with the spacer gave the
            // title half of the room, shrunk and cut ("Winter Wonderl…") beside an empty gap.
            .layoutPriority(1),
        decl::Spacer(8 * s)};
    // Without a thumbnail the row has just the texts and the spacer, so the title can use the
    // freed width. Smoothing is off to keep the picture's pixels sharp when scaled.
    if (shortEventThumb)
      row.push_back(decl::Image(*shortEventThumb)
                        .resizable()
                        .interpolation(platform::ui::Interpolation::None)
                        .aspectRatio(std::nullopt, decl::AspectMode::Fill)
                        .frame(90 * s, 90 * s)
                        .clipShape(decl::AnyShape(decl::RoundedRectangle(16 * s))));
    auto content = decl::HStack(std::move(row), 0).padding(platform::ui::EdgeInsets{12 * s, 16 * s, 12 * s, 16 * s});
    card = decl::Button(onEvent, carouselCardBackground(bg, darkenCarouselColor(bg), s, content))
               .accessibilityIdentifier("catalog.carousel.event");
  } else {
    // The title keeps to one line left of the artwork, shrinking as the event's does: wrapped (a
    // longer translation, "Pixel art du jour"), its second line ran over the date.
    auto texts = decl::VStack({carouselBadge(text("free_title"), 0x58CC00, s),
                               decl::Text(text("daily_pixel_art"))
                                   .font(AppFont::appRounded(22 * s, platform::ui::FontWeight::Bold))
                                   .foregroundColor(Color::whiteColor())
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.6)
                                   .accessibilityIdentifier("catalog.carousel.daily.title"),
                               decl::Text(carouselToday())
                                   .font(AppFont::appRounded(16 * s, platform::ui::FontWeight::Bold))
                                   .foregroundColor(Color{1, 1, 1, 0.6})
                                   .lineLimit(1)
                                   .accessibilityIdentifier("catalog.carousel.daily.date")},
                              4 * s, decl::HorizontalAlignment::Leading)
                     .layoutPriority(1);
    // The artwork's block (118 wide, 3 on either side) lies over the row's trailing end.
    const double artRoom = dailyArt ? 124 * s : 0;
    // An overlay takes no room in the layout, so the trailing inset has to reserve the artwork's
    // width; otherwise a long title would run beneath it.
    auto content = decl::HStack({texts, decl::Spacer(0)}, 0)
                       .padding(platform::ui::EdgeInsets{12 * s, 16 * s, 12 * s, 16 * s + artRoom});
    auto framed = carouselCardBackground(0x58CC00, 0x45A300, s, content);
    // With its padding the artwork block is 112 + 2 + 6 = 120 high (times s) on a card of 114.
    // Centred and then raised by 3, it ends level with the card's bottom and stands 6 above its
    // top.
    if (dailyArt)
      framed = framed.overlay(decl::Image(*dailyArt)
                                  .resizable()
                                  .interpolation(platform::ui::Interpolation::None)
                                  .aspectRatio(std::nullopt, decl::AspectMode::Fill)
                                  .frame(118 * s, 112 * s)
                                  .clipShape(decl::AnyShape(decl::RoundedRectangle(14 * s)))
                                  .accessibilityIdentifier("catalog.carousel.daily.art")
                                  .padding(platform::ui::EdgeInsets{2 * s, 3 * s, 6 * s, 3 * s})
                                  .background(decl::RoundedRectangle(16 * s).fill(Color::white(229 / 255.0)))
                                  .offset(0, -3 * s),
                              decl::Alignment::trailing());
    card = decl::Button(onDaily, framed).accessibilityIdentifier("catalog.carousel.daily");
  }
  // Lets the card grow to the item size that the carousel sets.
  return card.frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity});
}

// Anything new that a card displays should be mixed in here as well, or the carousel may keep
// showing the old card.
std::int64_t CatalogCarousel::contentRevision() const {
  // The content as it is now; images count by identity (a new image of the same picture is new
  // content). Compared only with the previous value in this process.
  std::size_t seed = 0;
  // The running seed feeds into every step, so the order counts: the same values in two swapped
  // fields give a different result.
  const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
  mix(shortEvent ? 1 : 0);
  // The daily card shows today's date: a new day is new content even before its picture comes, or
  // the carousel, which redraws its cards only for new content, kept yesterday's date.
  if (!shortEvent) mix(std::hash<std::string>{}(carouselToday()));
  if (shortEvent) {
    const std::hash<std::string> text;
    for (const auto* field : {&shortEvent->id, &shortEvent->title, &shortEvent->thumbnailPostId,
                              &shortEvent->rewardPostId, &shortEvent->bgHex})
      mix(text(*field));
    for (const auto& id : shortEvent->postIds) mix(text(id));
    mix(static_cast<std::size_t>(shortEvent->startDate.time_since_epoch().count()));
    mix(static_cast<std::size_t>(shortEvent->endDate.time_since_epoch().count()));
  }
  // Presence is mixed in before the bitmap's address, so an image arriving or going away changes
  // the revision too.
  for (const auto* image : {&dailyArt, &shortEventThumb}) {
    mix(*image ? 1 : 0);
    if (*image) mix(std::hash<const void*>{}((*image)->sharedBitmap().get()));
  }
  return static_cast<std::int64_t>(seed);
}

decl::AnyView CatalogCarousel::body() const {
  const double s = *ds;
  const int pages = pageCount();
  const int page = carouselPageIndex(*currentPosition, pages);

  std::vector<decl::AnyView> capsules;
  for (int i = 0; i < pages; ++i)
    capsules.push_back(decl::Capsule()
                           .fill(Color::white(i == page ? 165 / 255.0 : 228 / 255.0))
                           .frame((i == page ? 26 : 6) * s, 6 * s));
  // The animation is tied to the page, so the pills change width smoothly when another page
  // becomes current.
  auto indicator = decl::HStack(std::move(capsules), 2 * s).animation(decl::Animation::easeInOut(0.3), page);

  // The states are captured as handles, so the running loop sees their current values, while the
  // page count is a fixed copy. That is why the task below is keyed by the count, and why
  // `autoAdvanceEnabled` is passed on into a state.
  auto advance = [position = currentPosition, interacting = isUserInteracting, enabled = autoAdvanceAllowed, pages] {
    return runCarouselAdvance(position, interacting, enabled, pages);
  };
  // The row takes the width offered; the card is at most 343 wide and keeps 16 on either side.
  const auto self = *this;
  // The closures hold a copy of the view instead of `this`, as they can be called after body() has
  // returned.
  auto row = decl::GeometryReader([self, pages, s](const decl::GeometryProxy& proxy) {
    const double width = proxy.size().width;
    // At s = 1, a width of 375 gives a card of 343 and one of 320 gives 288, both with 16 at the
    // sides; at 768 the card stays 343 and is centred with 212.5 on either side.
    const double cardWidth = std::min(343 * s, width - 32 * s);
    // Several pages get the midpoint item plus kMidpoint items on either side of it; a single page
    // gets one item, so there is nothing to swipe to.
    NativeCarouselConfiguration values{
        .itemCount = pages > 1 ? 2 * kMidpoint + 1 : 1,
        .pageCount = pages,
        .midpoint = kMidpoint,
        .cardSize = {cardWidth, 114 * s},
        .spacing = 16 * s,
        .designScale = s,
        .contentRevision = self.contentRevision(),
        .position = self.currentPosition.binding(),
        .isUserInteracting = self.isUserInteracting.binding(),
        .card = [self, pages, s](std::int64_t item) { return self.card(carouselPageIndex(item, pages), s); }};
    return decl::AnyView(
        NativeCarousel(std::move(values), {.horizontal = std::max(0.0, (width - cardWidth) / 2), .vertical = 8 * s}));
  });
  // The extra 16 * s is the 8 * s inset above and below the card, which also gives the raised
  // artwork its room at the top.
  row = row.frame(decl::FrameBounds{.maxWidth = decl::kInfinity}).frame(std::nullopt, 114 * s + 16 * s);
  return decl::VStack({row, indicator}, 8 * s)
      .accessibilityIdentifier("catalog.carousel")
      .onChange(pages,
                std::function<void(const int&, const int&)>([position = currentPosition](const int&, const int& now) {
                  // The old position may not fit the new count: a single page has just item 0, and
                  // several need the midpoint to have room both ways. Either way the carousel
                  // lands on page 0.
                  position.set(now > 1 ? kMidpoint : 0);
                }))
      .onChange(autoAdvanceEnabled,
                std::function<void(const bool&, const bool&)>(
                    [allowed = autoAdvanceAllowed](const bool&, const bool& now) { allowed.set(now); }))
      .task(std::to_string(pages), advance);
}

}  // namespace dotwell
