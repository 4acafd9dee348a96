/*
 * Runs a paging row of cards on one scroll view, creating hosts only around the visible window and
 * reusing those that leave it. Each re-render goes through `update`, which compares old and new
 * values and then reloads, jumps or scrolls. Delegate callbacks record where a drag or animation
 * is heading, and movements end in `settle`, which recentres the run, clears the targets, performs
 * a held-back reload and reports the item. Writes to the bindings are posted to the next turn of
 * the main loop.
 */
#include <Catalog/NativeCarousel.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Point;
using platform::ui::ScrollView;

namespace {

/// The scroll view that tells its coordinator when its size or position changed, so the cards in
/// view follow.
class CarouselScrollView final : public ScrollView {
 public:
  std::function<void()> onLayout;
  void layoutSubviews() override {
    ScrollView::layoutSubviews();
    if (onLayout) onLayout();
  }
};

}  // namespace

NativeCarouselCoordinator::NativeCarouselCoordinator(NativeCarouselConfiguration configuration)
    : configuration_(std::move(configuration)) {}

NativeCarouselCoordinator::~NativeCarouselCoordinator() {
  // The scroll view is owned elsewhere and may outlive the coordinator, so the cards are detached
  // here. Pooled hosts were detached when they entered the pool.
  for (auto& cell : cells_) cell.host->removeFromSuperview();
}

template <typename Job>
void NativeCarouselCoordinator::onNextTurn(Job job) {
  // The weak reference lets a job still queued when the coordinator goes away lapse quietly. State
  // can change before the job runs, so jobs check or clamp again.
  platform::RunLoop::main().post([weak = weak_from_this(), job = std::move(job)]() mutable {
    if (auto self = weak.lock()) job(*self);
  });
}

// The coordinator must already be owned by a shared pointer, because the layout hook and the
// delegate both take a weak reference to it. `collectionView_` is set last, so layout callbacks
// arriving before that do nothing.
std::shared_ptr<ScrollView> NativeCarouselCoordinator::makeView(NativeCarouselInsets insets) {
  auto view = std::make_shared<CarouselScrollView>();
  view->onLayout = [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->layoutCells();
  };
  applyLayout(*view, insets);
  view->setBackgroundColor(platform::ui::Color::clear());
  view->setShowsHorizontalScrollIndicator(false);
  view->setShowsVerticalScrollIndicator(false);
  view->setAlwaysBounceVertical(false);
  view->setDecelerationRate(ScrollView::kDecelerationRateFast);
  applyScrolling(*view);
  view->setDelegate(weak_from_this());
  view->setAccessibilityIdentifier(kAccessibilityIdentifier);
  collectionView_ = view;
  return view;
}

bool NativeCarouselCoordinator::isCollectionView(const ScrollView& view) const {
  return collectionView_.lock().get() == &view;
}

// Three cards 100 wide with spacing 10 and a horizontal inset of 20 make a row of 320 and a
// content width of 360. The lower bounds keep an empty or negative count from producing a negative
// width.
void NativeCarouselCoordinator::applyLayout(ScrollView& view, NativeCarouselInsets insets) {
  insets_ = insets;
  const auto& c = configuration_;
  const double count = static_cast<double>(std::max<std::int64_t>(c.itemCount, 0));
  const double row = count * c.cardSize.width + std::max(0.0, count - 1) * c.spacing;
  view.setContentSize({2 * insets.horizontal + row, 2 * insets.vertical + c.cardSize.height});
}

void NativeCarouselCoordinator::applyScrolling(ScrollView& view) const {
  const bool pages = configuration_.pageCount > 1;
  view.setAlwaysBounceHorizontal(pages);
  view.setBounces(pages);
  view.setScrollEnabled(pages);
}

void NativeCarouselCoordinator::update(NativeCarouselConfiguration configuration, NativeCarouselInsets insets) {
  // The comparisons must come before `configuration_` is replaced, or no change would be seen. On
  // the first render the coordinator already holds these values, so nothing differs and the call
  // falls through to `syncToPosition`.
  const int oldPages = configuration_.pageCount;
  const std::int64_t oldRevision = configuration_.contentRevision;
  const bool layoutChanged = configuration.cardSize != configuration_.cardSize ||
                             configuration.spacing != configuration_.spacing ||
                             configuration.itemCount != configuration_.itemCount || !(insets == insets_);
  configuration_ = std::move(configuration);
  const auto view = collectionView_.lock();
  if (!view) return;
  if (layoutChanged) applyLayout(*view, insets);

  const bool pagesChanged = configuration_.pageCount != oldPages;
  if (pagesChanged) {
    reloadAll();
  } else if (configuration_.contentRevision != oldRevision) {
    // Replacing cards during movement is put off; `settle` picks the flag up. A page change above
    // does not wait.
    if (view->isDragging() || view->isDecelerating() || programmaticTarget_)
      needsReload_ = true;
    else
      reloadAll();
  }
  applyScrolling(*view);
  // A layout change moves every card's offset, so the bound item is placed again without
  // animation. Only an otherwise unchanged layout lets a new position animate.
  if (pagesChanged)
    scrollTo(configuration_.pageCount < 2 ? 0 : configuration_.midpoint, false);
  else if (layoutChanged)
    scrollTo(configuration_.position.get(), false);
  else
    syncToPosition(configuration_.position.get());
  // The cards need frames for the new step and size even if the scroll offset stayed the same.
  if (layoutChanged) layoutCells();
}

void NativeCarouselCoordinator::scrollTo(std::int64_t item, bool animated) {
  const auto view = collectionView_.lock();
  if (!view || configuration_.itemCount < 1) return;
  const auto geometry = configuration_.geometry();
  const auto t = geometry.clamp(item);
  view->setContentOffset({geometry.offset(t), 0}, animated);
  hasPlacedInitialPosition_ = true;
  // An animated scroll is settled later by `didEndScrollingAnimation`.
  if (!animated) settle(t);
}

void NativeCarouselCoordinator::syncToPosition(std::int64_t position) {
  const auto view = collectionView_.lock();
  if (!view) return;
  const auto geometry = configuration_.geometry();
  const auto t = geometry.clamp(position);
  // Until a first placement has happened, the position is set by a posted, unanimated jump, so the
  // run does not visibly travel from item 0.
  if (!hasPlacedInitialPosition_) {
    onNextTurn([t](NativeCarouselCoordinator& self) { self.placeInitialItem(t); });
    return;
  }
  // A position that arrives during movement is not followed; the item the run settles on is
  // written back instead.
  if (view->isDragging() || view->isDecelerating() || programmaticTarget_) return;
  // No target is set when there is nothing to scroll. A set target blocks later positions and
  // holds reloads back until `settle` or a new drag clears it.
  if (currentItem() == t) return;
  programmaticTarget_ = t;
  view->setContentOffset({geometry.offset(t), 0}, true);
}

void NativeCarouselCoordinator::placeInitialItem(std::int64_t item) {
  const auto view = collectionView_.lock();
  if (!view || configuration_.itemCount <= 0) return;
  const auto geometry = configuration_.geometry();
  // Clamped again because the item count may have shrunk since the job was posted.
  const auto t = geometry.clamp(item);
  view->setContentOffset({geometry.offset(t), 0}, false);
  hasPlacedInitialPosition_ = true;
  settle(t);
}

std::int64_t NativeCarouselCoordinator::currentItem() const {
  const auto view = collectionView_.lock();
  return configuration_.geometry().currentItem(view ? view->contentOffset().x : 0);
}

// Recentring comes first, so the reload and the reported position both use the final item.
// Clearing the targets lets bound positions be followed again.
void NativeCarouselCoordinator::settle(std::int64_t item) {
  const auto geometry = configuration_.geometry();
  const auto s = recenter(geometry.clamp(item));
  pendingUserTarget_.reset();
  programmaticTarget_.reset();
  if (needsReload_) {
    if (const auto view = collectionView_.lock()) {
      needsReload_ = false;
      reloadAll();
      view->setContentOffset({geometry.offset(s), 0}, false);
    }
  }
  setUserInteracting(false);
  // Compared now to avoid a needless post, and again inside the job because the owner may have set
  // the same value meanwhile.
  if (configuration_.position.get() != s) {
    onNextTurn([s](NativeCarouselCoordinator& self) {
      if (self.configuration_.position.get() != s) self.configuration_.position.set(s);
    });
  }
}

// Returns the item now centred, which callers must use in place of the one passed in. With fewer
// than two pages there is no equivalent item to jump to.
std::int64_t NativeCarouselCoordinator::recenter(std::int64_t item) {
  const auto view = collectionView_.lock();
  if (configuration_.pageCount < 2 || !view) return item;
  const auto geometry = configuration_.geometry();
  const auto n = geometry.recentered(item);
  if (n == item) return item;
  view->setContentOffset({geometry.offset(n), 0}, false);
  return n;
}

void NativeCarouselCoordinator::setUserInteracting(bool interacting) {
  if (configuration_.isUserInteracting.get() == interacting) return;
  onNextTurn([interacting](NativeCarouselCoordinator& self) {
    if (self.configuration_.isUserInteracting.get() != interacting)
      self.configuration_.isUserInteracting.set(interacting);
  });
}

// Refills the existing hosts in place, then lets `layoutCells` bring the set of cards up to date.
void NativeCarouselCoordinator::reloadAll() {
  for (auto& cell : cells_) showCard(cell);
  layoutCells();
}

void NativeCarouselCoordinator::showCard(Cell& cell) const {
  decl::AnyView card = configuration_.card ? configuration_.card(cell.item) : decl::AnyView();
  // Each host is a view root of its own, so the design scale is handed to the card explicitly.
  cell.host->setRootView(card.environment<decl::DesignScaleKey>(configuration_.designScale));
}

void NativeCarouselCoordinator::layoutCells() {
  const auto view = collectionView_.lock();
  if (!view) return;
  const auto& c = configuration_;
  const double step = c.cardSize.width + c.spacing;
  // This empty range stays when there are no items or no usable card width; every card then goes
  // to the pool and the loop below does not run.
  std::int64_t first = 0, last = -1;
  if (c.itemCount > 0 && step > 0 && c.cardSize.width > 0) {
    const double left = view->contentOffset().x - insets_.horizontal;
    const double right = left + view->bounds().width();
    // With cards 100 wide, spacing 10, inset 20, offset 460 and a view 300 wide, left is 440 and
    // right 740. The step of 110 gives first = 4 - 1 = 3 and last = 7 + 1 = 8, limited to the
    // items that exist.
    first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(left / step)) - 1);
    last = std::min<std::int64_t>(c.itemCount - 1, static_cast<std::int64_t>(std::ceil(right / step)) + 1);
  }
  // Cards that left the window go back to the pool; the pool serves the ones that came in.
  std::erase_if(cells_, [&](Cell& cell) {
    if (cell.item >= first && cell.item <= last) return false;
    cell.host->removeFromSuperview();
    reusable_.push_back(std::move(cell.host));
    return true;
  });
  for (std::int64_t item = first; item <= last; ++item) {
    auto found = std::find_if(cells_.begin(), cells_.end(), [item](const Cell& cell) { return cell.item == item; });
    if (found == cells_.end()) {
      std::shared_ptr<decl::HostingView> host;
      if (!reusable_.empty()) {
        host = std::move(reusable_.back());
        reusable_.pop_back();
      } else {
        host = std::make_shared<decl::HostingView>();
        ++madeHosts_;
      }
      // The push may reallocate the vector, so `found` is taken afresh afterwards. The card is
      // filled before its host joins the view, so a reused host does not appear with its former
      // card.
      cells_.push_back({item, std::move(host)});
      showCard(cells_.back());
      view->addSubview(cells_.back().host);
      found = std::prev(cells_.end());
    }
    // Runs for cards that stayed as well, since the step, insets or card size may have changed.
    found->host->setFrame(
        {insets_.horizontal + step * static_cast<double>(item), insets_.vertical, c.cardSize.width, c.cardSize.height});
  }
}

std::vector<std::int64_t> NativeCarouselCoordinator::shownItems() const {
  std::vector<std::int64_t> items;
  for (const auto& cell : cells_) items.push_back(cell.item);
  return items;
}

std::vector<std::shared_ptr<decl::HostingView>> NativeCarouselCoordinator::cardHosts() const {
  std::vector<std::shared_ptr<decl::HostingView>> hosts;
  for (const auto& cell : cells_) hosts.push_back(cell.host);
  return hosts;
}

void NativeCarouselCoordinator::didScroll(ScrollView& view) {
  if (isCollectionView(view)) layoutCells();
}

// The finger takes over from any animation, so both earlier targets are dropped. The start item is
// kept as the base from which `willEndDragging` picks its target.
void NativeCarouselCoordinator::willBeginDragging(ScrollView& view) {
  if (!isCollectionView(view)) return;
  programmaticTarget_.reset();
  pendingUserTarget_.reset();
  dragStartPosition_ = currentItem();
  setUserInteracting(true);
}

void NativeCarouselCoordinator::willEndDragging(ScrollView& view, Point velocity, Point& target) {
  if (!isCollectionView(view)) return;
  const auto geometry = configuration_.geometry();
  const double translation = view.panGestureRecognizer().translationIn(&view).x;
  const auto item = geometry.dragTarget(dragStartPosition_, translation, velocity.x);
  pendingUserTarget_ = item;
  // Overwrites the platform's resting point so that deceleration ends on a card: item 5 with a
  // step of 110 rests at 550. Item 0 and a single-card run rest at 0.
  target = {item < 1 || configuration_.itemCount < 2 ? 0 : static_cast<double>(item) * geometry.step(), 0};
}

void NativeCarouselCoordinator::didEndDragging(ScrollView& view, bool willDecelerate) {
  // If the view will decelerate, `didEndDecelerating` does the settling.
  if (!isCollectionView(view) || willDecelerate) return;
  const auto t = pendingUserTarget_ ? *pendingUserTarget_ : currentItem();
  const double x = configuration_.geometry().offset(t);
  // Within half a point the run counts as arrived: for a target of 550, an offset of 550.3 settles
  // at once, while 548 animates the rest and settles when that ends.
  if (std::abs(view.contentOffset().x - x) < 0.5) {
    settle(t);
  } else {
    programmaticTarget_ = t;
    view.setContentOffset({x, 0}, true);
  }
}

void NativeCarouselCoordinator::didEndDecelerating(ScrollView& view) {
  // The item chosen at release wins over the nearest one, which serves only when no target was
  // recorded.
  if (isCollectionView(view)) settle(pendingUserTarget_ ? *pendingUserTarget_ : currentItem());
}

void NativeCarouselCoordinator::didEndScrollingAnimation(ScrollView& view) {
  if (isCollectionView(view)) settle(programmaticTarget_ ? *programmaticTarget_ : currentItem());
}

decl::AnyView NativeCarousel::body() const {
  // The slot is held in view state, so the coordinator and scroll view survive the rebuilding of
  // this value. It owns the view strongly because the coordinator keeps only a weak reference.
  Slot& held = **slot;
  if (!held.coordinator) {
    held.coordinator = std::make_shared<NativeCarouselCoordinator>(values);
    held.view = held.coordinator->makeView(insets);
  }
  // Also needed on the first pass, where it schedules the initial placement.
  held.coordinator->update(values, insets);
  return decl::Hosted(held.view);
}

}  // namespace dotwell
