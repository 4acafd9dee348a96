// Retained views hosted in the declarative tree draw and take touches at their place in it:
// content after them covers them, and the opacity around them applies to them.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/WindowStack.h>

namespace platform::ui::decl::test {
namespace {

class DeclarativeHostedViewTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<ui::View> red() {
    auto v = std::make_shared<ui::View>();
    v->setBackgroundColor(Color::rgb(255, 0, 0));
    return v;
  }
};

TEST_F(DeclarativeHostedViewTest, ContentAfterAHostedViewCoversIt) {
  show(ZStack({
      Hosted(red()).frame(100, 100),
      AnyView(Color::rgb(0, 0, 255)).frame(40, 40),
  }));
  EXPECT_EQ(driver.pixel(100, 150), (Bitmap::RGBA{0, 0, 255, 255}));  // the overlay, above
  EXPECT_EQ(driver.pixel(60, 110), (Bitmap::RGBA{255, 0, 0, 255}));   // the hosted view around it
}

TEST_F(DeclarativeHostedViewTest, AHostedViewCoversWhatCameBeforeItAndTakesTheOpacityAroundIt) {
  show(ZStack({
      AnyView(Color::rgb(0, 0, 255)).frame(100, 100),
      Hosted(red()).frame(40, 40).opacity(0.5),
  }));
  const auto mixed = driver.pixel(100, 150);
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_NEAR(mixed.b, 128, 2);
  EXPECT_EQ(driver.pixel(60, 110), (Bitmap::RGBA{0, 0, 255, 255}));
}

TEST_F(DeclarativeHostedViewTest, TouchesGoToWhatIsDrawnInFront) {
  const auto retained = red();
  show(ZStack({
      Hosted(retained).frame(100, 100),
      AnyView(Color::rgb(0, 0, 255)).frame(40, 40).accessibilityIdentifier("cover"),
  }));
  EXPECT_EQ(WindowStack::shared().hitTest({100, 150}).view, host.get());  // the cover, through the tree
  EXPECT_EQ(WindowStack::shared().hitTest({60, 110}).view, retained.get());

  // Content that lets touches through leaves them to the hosted view.
  show(ZStack({
      Hosted(retained).frame(100, 100),
      AnyView(Color::rgb(0, 0, 255)).frame(40, 40).allowsHitTesting(false),
  }));
  EXPECT_EQ(WindowStack::shared().hitTest({100, 150}).view, retained.get());
}

// A retained view whose natural size a test sets.
class SizedRetainedView : public ui::View {
 public:
  Size natural{40, 40};
  Size intrinsicContentSize() const override { return natural; }
};

// Sizes measured once are kept from one layout to the next while nothing in the tree changed,
// but a retained view can change its size without the tree knowing: it is measured every time.
TEST_F(DeclarativeHostedViewTest, ARetainedViewIsMeasuredAgainAtEachLayout) {
  auto retained = std::make_shared<SizedRetainedView>();
  show(VStack({Hosted(retained).fixedSize(), Text("below").accessibilityIdentifier("below")}, 0));
  host->relayout();  // laid out again with nothing changed: the sizes measured are kept
  settle();
  const double before = node("below").frame().y();
  retained->natural = {40, 100};
  host->relayout();
  settle();
  EXPECT_NEAR(node("below").frame().y() - before, 30, 0.01);  // the stack stays centred
}

}  // namespace
}  // namespace platform::ui::decl::test
