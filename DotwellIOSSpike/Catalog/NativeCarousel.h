#pragma once
// `NativeCarousel`: a horizontally paging carousel of equal cards on the retained scroll view. It
// shows a long run of virtual items of which item i shows `card(i)`; the owner maps items to a few
// pages, so the cards repeat and the carousel seems endless. Only the cards in view (and one on
// either side) exist, each in a hosting view of its own that is recycled as the run scrolls by.
//
// The rules (`LoopingCarouselGeometry`): a swipe moves at most one card (past 16 % of a card or
// faster than 0.18 points per millisecond); a scroll that settles within four pages of either end
// jumps, unanimated, to the item near the midpoint that shows the same card. The centred item is
// written back into `position` and the drag state into `isUserInteracting`, always on the next
// turn of the main loop (never inside a view update) and only when the value differs. A new bound
// position scrolls there with animation; a content change that arrives while the run moves is
// held back until it settles; a change of the page count reloads at once and jumps to the
// midpoint (or item 0 for one page).
//
// The declarative value makes the scroll view and its coordinator once per identity and hands
// every new value to the coordinator. Main loop only.
#include <Catalog/CatalogLoopingCarousel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Input/ScrollView.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui::decl {
class HostingView;
}

namespace dotwell {

/// What the coordinator keeps between re-renders.
struct NativeCarouselConfiguration {
  std::int64_t itemCount = 0;
  int pageCount = 0;
  std::int64_t midpoint = 0;
  platform::ui::Size cardSize;
  double spacing = 0;
  double designScale = 1;
  std::int64_t contentRevision = 0;
  platform::ui::decl::Binding<std::int64_t> position = platform::ui::decl::Binding<std::int64_t>::constant(0);
  platform::ui::decl::Binding<bool> isUserInteracting = platform::ui::decl::Binding<bool>::constant(false);
  std::function<platform::ui::decl::AnyView(std::int64_t)> card;

  LoopingCarouselGeometry geometry() const {
    return {.itemCount = itemCount,
            .pageCount = pageCount,
            .midpoint = midpoint,
            .cardWidth = cardSize.width,
            .spacing = spacing};
  }
};

/// The row's insets: left and right, top and bottom.
struct NativeCarouselInsets {
  double horizontal = 0;
  double vertical = 0;
  friend bool operator==(const NativeCarouselInsets&, const NativeCarouselInsets&) = default;
};

class NativeCarouselCoordinator final : public platform::ui::ScrollViewDelegate,
                                        public std::enable_shared_from_this<NativeCarouselCoordinator> {
 public:
  static constexpr const char* kAccessibilityIdentifier = "catalog.carousel";

  explicit NativeCarouselCoordinator(NativeCarouselConfiguration configuration);
  ~NativeCarouselCoordinator() override;

  /// Makes the scroll view (held weakly here; the caller owns it).
  std::shared_ptr<platform::ui::ScrollView> makeView(NativeCarouselInsets insets);
  /// A re-render: takes the new values and follows them.
  void update(NativeCarouselConfiguration configuration, NativeCarouselInsets insets);

  /// Centres `item` (clamped); unanimated scrolls settle at once.
  void scrollTo(std::int64_t item, bool animated);
  /// Follows a bound position: the first one is placed on the next turn, later ones scroll there
  /// with animation unless the run is moving.
  void syncToPosition(std::int64_t position);
  /// The item nearest the centre now.
  std::int64_t currentItem() const;

  const NativeCarouselConfiguration& configuration() const { return configuration_; }
  /// The items whose cards exist now, in no particular order.
  std::vector<std::int64_t> shownItems() const;
  /// The hosting views of the cards that exist now.
  std::vector<std::shared_ptr<platform::ui::decl::HostingView>> cardHosts() const;
  /// How many card hosts were ever made (recycling keeps it small).
  std::size_t madeHostCount() const { return madeHosts_; }

  // ---- ScrollViewDelegate ----------------------------------------------------------------------
  void didScroll(platform::ui::ScrollView& view) override;
  void willBeginDragging(platform::ui::ScrollView& view) override;
  void willEndDragging(platform::ui::ScrollView& view, platform::ui::Point velocity,
                       platform::ui::Point& target) override;
  void didEndDragging(platform::ui::ScrollView& view, bool willDecelerate) override;
  void didEndDecelerating(platform::ui::ScrollView& view) override;
  void didEndScrollingAnimation(platform::ui::ScrollView& view) override;

 private:
  struct Cell {
    std::int64_t item;
    std::shared_ptr<platform::ui::decl::HostingView> host;
  };

  bool isCollectionView(const platform::ui::ScrollView& view) const;
  void applyLayout(platform::ui::ScrollView& view, NativeCarouselInsets insets);
  void applyScrolling(platform::ui::ScrollView& view) const;
  void placeInitialItem(std::int64_t item);
  void settle(std::int64_t item);
  std::int64_t recenter(std::int64_t item);
  void setUserInteracting(bool interacting);
  void reloadAll();
  /// Makes, moves and recycles the card hosts so that the cards in view (and one either side) exist.
  void layoutCells();
  void showCard(Cell& cell) const;
  template <typename Job>
  void onNextTurn(Job job);

  NativeCarouselConfiguration configuration_;
  std::weak_ptr<platform::ui::ScrollView> collectionView_;
  NativeCarouselInsets insets_;
  bool hasPlacedInitialPosition_ = false;
  std::int64_t dragStartPosition_ = 0;
  std::optional<std::int64_t> pendingUserTarget_;
  std::optional<std::int64_t> programmaticTarget_;
  bool needsReload_ = false;
  std::vector<Cell> cells_;
  std::vector<std::shared_ptr<platform::ui::decl::HostingView>> reusable_;
  std::size_t madeHosts_ = 0;
};

struct NativeCarousel : platform::ui::decl::View<NativeCarousel> {
  NativeCarouselConfiguration values;
  NativeCarouselInsets insets;

  NativeCarousel(NativeCarouselConfiguration values, NativeCarouselInsets insets)
      : values(std::move(values)), insets(insets) {}

  platform::ui::decl::AnyView body() const;

 private:
  struct Slot {
    std::shared_ptr<NativeCarouselCoordinator> coordinator;
    std::shared_ptr<platform::ui::ScrollView> view;
  };
  platform::ui::decl::State<std::shared_ptr<Slot>> slot{std::make_shared<Slot>()};
};

}  // namespace dotwell
