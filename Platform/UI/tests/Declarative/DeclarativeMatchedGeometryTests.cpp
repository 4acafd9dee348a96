// Matched geometry: a view that newly stands for an id slides from the frame the previous one had
// when the change is animated, lands exactly on its own frame, and appears in place without an
// animation.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/MatchedGeometry.h>

namespace platform::ui::decl::test {
namespace {

// Three columns; a bar under the selected one stands for "underline".
struct Tabs : View<Tabs> {
  State<int> selected{0};
  State<std::shared_ptr<GeometryNamespace>> ns{std::make_shared<GeometryNamespace>()};
  AnyView body() const {
    std::vector<AnyView> columns;
    for (int i = 0; i < 3; ++i) {
      AnyView bar = *selected == i ? matchedGeometryEffect(AnyView(Rectangle().fill(Color::black())).frame(20, 4),
                                                           "underline", *ns)
                                         .transition(Transition::identity())
                                         .accessibilityIdentifier("bar")
                                   : EmptyView();
      AnyView slot = AnyView(Color::clear()).frame(std::nullopt, 4).overlay(bar);
      columns.push_back(VStack({Text("tab"), slot}).frame(FrameBounds{.maxWidth = kInfinity}));
    }
    return VStack({HStack(std::move(columns), 0),
                   Button([s = selected] { withAnimation(Animation::linear(1), [&] { s.set(2); }); }, Text("slide"))
                       .accessibilityIdentifier("slide"),
                   Button([s = selected] { s.set(0); }, Text("jump")).accessibilityIdentifier("jump")})
        .frame(FrameBounds{.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(Color::whiteColor());
  }
};

class DeclarativeMatchedGeometryTest : public DeclarativeFixture {
 protected:
  /// The middle of the black run in the bar's row, as drawn.
  double barX() {
    const double y = host->windowFrame(node("bar")).center().y;
    const Bitmap frame = driver.render();
    int first = -1, last = -1;
    for (int x = 0; x < frame.width(); ++x) {
      const auto p = frame.pixel(x, static_cast<int>(y));
      if (p.r < 60 && p.g < 60 && p.b < 60) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return first < 0 ? -1 : (first + last + 1) / 2.0;
  }
};

TEST_F(DeclarativeMatchedGeometryTest, TheNewViewSlidesFromTheOldFrameAndLandsOnItsOwn) {
  show(AnyView(Tabs()));
  const double start = barX();
  driver.tap(center("slide"));
  settle();
  EXPECT_NEAR(barX(), start, 1) << "it starts where the old bar was";
  for (int i = 0; i < 5; ++i) {
    driver.advance(0.1);
    std::cerr << "t " << i << " x " << barX() << "\n";
  }
  const double middle = barX();
  EXPECT_GT(middle, start + 20);
  driver.advance(0.6);
  const double end = barX();
  EXPECT_GT(end, middle + 20);
  EXPECT_NEAR(end, 200.0 * 5 / 6, 1) << "it lands under the third column";

  driver.tap(center("jump"));
  settle();
  EXPECT_NEAR(barX(), 200.0 / 6, 1) << "without an animation it is in place at once";
}

}  // namespace
}  // namespace platform::ui::decl::test
