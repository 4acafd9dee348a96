#pragma once
// The carousel at the top of the catalog: a card for today's daily picture and, while an event
// runs, a card for the event (first), on the looping `NativeCarousel`. The cards advance every 3
// seconds while the user leaves them alone and the catalog allows it; capsules under them mark the
// current card; a tap sends "carousel_clicked" and runs the card's action.
//
// Event colours expand a 3-digit "#RGB" by doubling each digit, as drawing colours do, so "#FFF"
// is white (not the blue 0x000FFF a plain hexadecimal scan would give).
//
// Built and used on the main loop.
#include <Content/ShortEvent.h>

#include <Platform/Core/DateTime.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Image.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

/// The packed colour 0xRRGGBB of an event's hex text ("#" optional; 3 digits doubled; 0 when
/// nothing reads).
std::uint32_t parseCarouselColor(std::string_view text);
/// The colour of a packed 0xRRGGBB value.
platform::ui::Color packedCarouselColor(std::uint32_t colour, double alpha = 1);
/// Each channel at 82%, truncated.
std::uint32_t darkenCarouselColor(std::uint32_t colour);
/// The page an item of the looping strip shows (items are counted from the midpoint 10000).
int carouselPageIndex(std::int64_t item, int pageCount);
/// The time left until `end`, in days and hours, through `format` ("{0}" days, "{1}" hours).
std::string carouselRemainingTimeText(const std::string& format, std::chrono::system_clock::time_point end,
                                      std::chrono::system_clock::time_point now);
/// `date` as the daily card shows it, in `language` ("Thu 17 Dec", "jeu. 17 déc.") and `zone`
/// (IANA; empty: the device's).
std::string carouselDateText(platform::Date date, std::string_view language, std::string_view zone = {});
/// Today's date as the daily card shows it, in the app's language and the device's zone on the
/// shared clock.
std::string carouselToday();
/// The next item after an automatic advance: one further, never beyond 20000; unchanged when it
/// may not advance.
std::int64_t carouselAdvancedPosition(std::int64_t position, bool enabled, bool interacting, int pageCount);

struct CatalogCarousel : platform::ui::decl::View<CatalogCarousel> {
  static constexpr std::int64_t kMidpoint = 10000;

  std::optional<platform::ui::Image> dailyArt;
  std::optional<ShortEvent> shortEvent;
  std::optional<platform::ui::Image> shortEventThumb;
  bool autoAdvanceEnabled = true;
  std::function<void()> onEvent;
  std::function<void()> onDaily;
  /// Texts of the cards (the shell's translations).
  std::function<std::string(std::string_view)> localized;
  platform::ui::decl::State<std::int64_t> currentPosition{kMidpoint};
  platform::ui::decl::State<bool> isUserInteracting{false};
  /// `autoAdvanceEnabled` as the running timer reads it at each tick, so that a change neither
  /// restarts the timer nor shifts its 3 s cadence.
  platform::ui::decl::State<bool> autoAdvanceAllowed{true};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  CatalogCarousel(std::optional<platform::ui::Image> dailyArt, std::optional<ShortEvent> shortEvent,
                  std::optional<platform::ui::Image> shortEventThumb, bool autoAdvanceEnabled,
                  std::function<void()> onEvent, std::function<void()> onDaily,
                  std::function<std::string(std::string_view)> localized)
      : dailyArt(std::move(dailyArt)),
        shortEvent(std::move(shortEvent)),
        shortEventThumb(std::move(shortEventThumb)),
        autoAdvanceEnabled(autoAdvanceEnabled),
        onEvent(std::move(onEvent)),
        onDaily(std::move(onDaily)),
        localized(std::move(localized)),
        autoAdvanceAllowed(autoAdvanceEnabled) {}

  int pageCount() const { return shortEvent ? 2 : 1; }
  /// The card of a page (the event first while one runs), at design scale `s`.
  platform::ui::decl::AnyView card(int page, double s) const;
  /// Changes whenever the cards' content does (the event, and the images by identity).
  std::int64_t contentRevision() const;
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
