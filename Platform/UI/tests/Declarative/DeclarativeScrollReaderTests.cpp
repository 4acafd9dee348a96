// Scrolling to a view by its identity through a reader's proxy: where each anchor puts the view,
// the clamping at the content's ends, the least move without an anchor, an unknown identity, and
// the move animated inside withAnimation. Also the circular progress indicator's spokes turning.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

struct StripProbe {
  std::optional<ScrollViewProxy> proxy;
  std::optional<Binding<Point>> offset;
};

// Twenty 50-point squares side by side in a 200-point horizontal scroll view: 1000 points of content.
struct Strip : View<Strip> {
  std::shared_ptr<StripProbe> probe;
  State<Point> offset{};
  AnyView body() const {
    probe->offset = offset.binding();
    return ScrollViewReader([p = probe, o = offset](const ScrollViewProxy& proxy) {
      p->proxy = proxy;
      std::vector<AnyView> squares;
      for (int i = 0; i < 20; ++i) {
        squares.push_back(AnyView(Color::rgb(i * 12, 100, 200))
                              .frame(50, 50)
                              .accessibilityIdentifier("sq" + std::to_string(i))
                              .id(i));
      }
      ScrollOptions options;
      options.vertical = false;
      options.horizontal = true;
      options.offset = o.binding();
      return ScrollView(HStack(squares, 0), options).frame(200, 50);
    });
  }
};

class DeclarativeScrollReaderTest : public DeclarativeFixture {
 protected:
  void SetUp() override {
    Strip strip;
    strip.probe = probe;
    show(strip);
  }
  double offsetX() const { return probe->offset->get().x; }
  std::shared_ptr<StripProbe> probe = std::make_shared<StripProbe>();
};

TEST_F(DeclarativeScrollReaderTest, AnchorsPutTheViewInPlaceWithinTheContent) {
  const struct {
    int id;
    std::optional<UnitPoint> anchor;
    double from;
    double expected;
  } cases[] = {
      {10, UnitPoint::center(), 0, 425},    // the square's centre on the viewport's centre
      {10, UnitPoint::leading(), 0, 500},   // its leading edge on the viewport's
      {10, UnitPoint::trailing(), 0, 350},  // its trailing edge on the viewport's
      {19, UnitPoint::center(), 0, 800},    // clamped: the content ends
      {0, UnitPoint::center(), 400, 0},     // clamped at the start
      {6, std::nullopt, 0, 150},            // the least move that shows it, from before it
      {6, std::nullopt, 500, 300},          // and from after it
      {6, std::nullopt, 250, 250},          // already shown: no move
      {42, UnitPoint::center(), 120, 120},  // no such view: nothing moves
  };
  for (const auto& c : cases) {
    probe->offset->set({c.from, 0});
    settle();
    ASSERT_DOUBLE_EQ(offsetX(), c.from);
    probe->proxy->scrollTo(c.id, c.anchor);
    settle();
    EXPECT_DOUBLE_EQ(offsetX(), c.expected) << "id " << c.id << " from " << c.from;
  }
}

TEST_F(DeclarativeScrollReaderTest, InsideWithAnimationTheContentMovesThereOverTime) {
  const double before = host->windowFrame(node("sq10")).x();
  withAnimation(Animation::linear(1.0), [&] { probe->proxy->scrollTo(10, UnitPoint::center()); });
  settle();
  EXPECT_DOUBLE_EQ(offsetX(), 425) << "the offset is the destination at once";
  driver.advance(0.5);
  const double mid = node("sq10").presentedFrame(host->now()).x();
  driver.advance(0.6);
  const double after = node("sq10").presentedFrame(host->now()).x();
  EXPECT_DOUBLE_EQ(after, before - 425);
  EXPECT_LT(mid, before - 100);
  EXPECT_GT(mid, after + 100) << "half way, the square is drawn half way";
}

TEST(DeclarativeProgressViewTest, TheTintedSpokesTurn) {
  platform::test::TestLoop loop;
  TestDriver driver{loop, TestDriver::customDevice({40, 40}, 2)};
  auto host = std::make_shared<HostingView>(ProgressView({.tint = Color::rgb(28, 176, 246)}));
  driver.install(host);
  driver.settle();
  host->updateNow();
  driver.settle();
  // Over one turn the top spoke leads once (drawn nearly in the full tint) and fades behind the
  // others the rest of the time.
  std::set<int> reds;
  int darkest = 255;
  for (int step = 0; step < 8; ++step) {
    const auto px = driver.pixel(20, 12);
    reds.insert(px.r);
    darkest = std::min<int>(darkest, px.r);
    EXPECT_GT(px.b, px.r) << "in the tint";
    driver.advance(0.125);
  }
  EXPECT_GE(reds.size(), 4u) << "the spoke's shade changes as the lead turns";
  EXPECT_LT(darkest, 70);
}

}  // namespace
}  // namespace platform::ui::decl::test
