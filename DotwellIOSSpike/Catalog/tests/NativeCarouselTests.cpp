// The looping carousel on the retained scroll view, driven by touches on the virtual clock: the
// first placement, swipes of one card at most (distance and speed), the re-centring near both
// ends, a new bound position scrolling there, content held back while the run moves, a change of
// the page count, no items, and recycled card hosts.
#include <Catalog/CatalogCarousel.h>
#include <Catalog/NativeCarousel.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Point;

constexpr double kCard = 300;
constexpr double kSpacing = 16;
constexpr double kStep = kCard + kSpacing;

/// What the test changes between renders and reads back from the bindings.
struct CarouselScript {
  int pages = 2;
  std::int64_t revision = 0;
  std::string label = "A";
  int taps = 0;
  std::optional<decl::Binding<std::int64_t>> position;
  std::optional<decl::Binding<bool>> interacting;
};

struct CarouselHarness : decl::View<CarouselHarness> {
  std::shared_ptr<CarouselScript> script;
  decl::State<std::int64_t> position{10000};
  decl::State<bool> interacting{false};

  explicit CarouselHarness(std::shared_ptr<CarouselScript> script) : script(std::move(script)) {}
  decl::AnyView body() const {
    script->position = position.binding();
    script->interacting = interacting.binding();
    const int pages = script->pages;
    NativeCarouselConfiguration values{
        .itemCount = pages > 1 ? 20001 : pages,
        .pageCount = pages,
        .midpoint = 10000,
        .cardSize = {kCard, 100},
        .spacing = kSpacing,
        .designScale = 1,
        .contentRevision = script->revision,
        .position = position.binding(),
        .isUserInteracting = interacting.binding(),
        .card = [script = script, label = script->label, pages](std::int64_t item) {
          return decl::AnyView(
              decl::Button([script] { ++script->taps; },
                           decl::Text(label + std::to_string(carouselPageIndex(item, std::max(pages, 1))))
                               .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})));
        }};
    return decl::VStack(
        {decl::AnyView(NativeCarousel(std::move(values), {.horizontal = (375 - kCard) / 2, .vertical = 8}))
             .frame(375, 116),
         decl::Spacer()},
        0);
  }
};

class NativeCarouselTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({375, 667}, 1)};
  std::shared_ptr<CarouselScript> script = std::make_shared<CarouselScript>();
  std::shared_ptr<decl::HostingView> host;

  void show() {
    host = std::make_shared<decl::HostingView>(decl::AnyView(CarouselHarness(script)));
    driver.install(host);
    driver.advance(0.1);
  }
  /// A new render with the script as it is now.
  void rerender() {
    host->setRootView(decl::AnyView(CarouselHarness(script)));
    driver.advance(0.05);
  }
  platform::ui::ScrollView& strip() const {
    auto* view = dynamic_cast<platform::ui::ScrollView*>(
        driver.find(NativeCarouselCoordinator::kAccessibilityIdentifier));
    if (!view) throw std::runtime_error("no carousel");
    return *view;
  }
  std::int64_t position() const { return script->position->get(); }
  /// The item centred by the strip's offset.
  double centredItem() const { return strip().contentOffset().x / kStep; }
  std::vector<decl::HostingView*> cardHosts() const {
    std::vector<decl::HostingView*> hosts;
    for (const auto& v : strip().subviews())
      if (auto* h = dynamic_cast<decl::HostingView*>(v.get())) hosts.push_back(h);
    return hosts;
  }
  /// Whether the card centred on screen shows `text`.
  bool centreShows(std::string_view text) const {
    for (auto* h : cardHosts()) {
      const auto frame = h->frame();
      const double mid = strip().contentOffset().x + 375.0 / 2;
      if (frame.minX() <= mid && mid <= frame.maxX()) return h->findText(text) != nullptr;
    }
    return false;
  }
  Point centre() const { return strip().convert(Point{strip().contentOffset().x + 187.5, 58}, nullptr); }
  void swipe(double dx, double seconds) {
    const auto at = centre();
    driver.drag(at, {at.x + dx, at.y}, seconds, 10);
    driver.advance(1.5);
  }
};

TEST_F(NativeCarouselTest, PlacesTheBoundItemFirstAndSwipesMoveOneCardAtMost) {
  show();
  EXPECT_DOUBLE_EQ(centredItem(), 10000);
  EXPECT_TRUE(centreShows("A0"));
  driver.tap(centre());
  driver.advance(0.2);
  EXPECT_EQ(script->taps, 1) << "a tap reaches the card";
  struct Case {
    const char* name;
    double dx, seconds;
    std::int64_t move;
  };
  const Case cases[] = {
      {"a slow drag past 16 % of a card", -0.2 * kCard, 1.0, 1},
      {"a slow drag short of 16 %", -0.1 * kCard, 1.0, 0},
      {"a quick flick", -0.1 * kCard, 0.05, 1},
      {"a long fast swipe still moves one card", -1.5 * kCard, 0.1, 1},
      {"back to the right", 0.2 * kCard, 1.0, -1},
  };
  for (const auto& c : cases) {
    const auto before = position();
    swipe(c.dx, c.seconds);
    EXPECT_EQ(position(), before + c.move) << c.name;
    EXPECT_DOUBLE_EQ(centredItem(), static_cast<double>(before + c.move)) << c.name;
    EXPECT_FALSE(script->interacting->get()) << c.name << ": interaction ends when the strip settles";
  }
  EXPECT_EQ(script->taps, 1) << "a swipe taps no card";
}

TEST_F(NativeCarouselTest, ScrollsThatSettleNearAnEndJumpToTheSameCardNearTheMiddle) {
  show();
  // A new bound position scrolls there with animation; near either end it is re-centred on the
  // item near the midpoint that shows the same card.
  for (const std::int64_t far : {std::int64_t{7}, std::int64_t{19993}, std::int64_t{19994}, std::int64_t{8}}) {
    script->position->set(far);
    driver.advance(0.05);
    const bool nearEnd = far < 8 || far >= 20001 - 8;
    driver.advance(1.0);
    const std::int64_t expected = nearEnd ? 10000 + ((far - 10000) % 2 + 2) % 2 : far;
    EXPECT_EQ(position(), expected) << far;
    EXPECT_DOUBLE_EQ(centredItem(), static_cast<double>(expected)) << far;
  }
}

TEST_F(NativeCarouselTest, NewContentWaitsForTheScrollToSettleAndAPageCountChangeJumpsAtOnce) {
  show();
  // One card on: the cards around it exist already, so none is made during the scroll.
  script->position->set(10001);
  driver.advance(0.05);  // the animated scroll is under way
  script->label = "B";
  ++script->revision;
  rerender();
  for (auto* h : cardHosts())
    EXPECT_TRUE(h->findText("B0") == nullptr && h->findText("B1") == nullptr) << "no reload while the strip moves";
  driver.advance(1.0);
  EXPECT_EQ(position(), 10001);
  EXPECT_TRUE(centreShows("B1")) << "reloaded once settled";

  script->pages = 1;
  rerender();
  driver.advance(0.5);
  EXPECT_DOUBLE_EQ(strip().contentOffset().x, 0);
  EXPECT_EQ(position(), 0);
  EXPECT_FALSE(strip().isScrollEnabled()) << "one card does not scroll";
  swipe(-0.5 * kCard, 0.2);
  EXPECT_EQ(position(), 0);

  script->pages = 2;
  rerender();
  driver.advance(0.5);
  EXPECT_EQ(position(), 10000);
  EXPECT_DOUBLE_EQ(centredItem(), 10000);
}

TEST_F(NativeCarouselTest, NoItemsShowNothingAndCardHostsAreRecycled) {
  script->pages = 0;
  show();
  EXPECT_TRUE(cardHosts().empty());
  script->position->set(5);
  driver.advance(1.0);
  EXPECT_DOUBLE_EQ(strip().contentOffset().x, 0);

  script->pages = 2;
  rerender();
  driver.advance(0.5);
  for (int i = 0; i < 12; ++i) swipe(-0.3 * kCard, 0.3);
  EXPECT_EQ(position(), 10012);
  EXPECT_LE(cardHosts().size(), 6u) << "only the cards in view and their neighbours exist";
  EXPECT_TRUE(centreShows("A0"));
}

}  // namespace
}  // namespace dotwell
