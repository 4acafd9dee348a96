// The layout scale rules, the scale the panel slot's root gives its items, and the panel outline.
#include "OverlayTestSupport.h"

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/LayoutScale.h>

#include <Platform/UI/Declarative/State.h>

namespace dotwell::test {
namespace {

// A height to width ratio under 1.7 makes a tablet. Tablets scale by height / 812 and phones by
// width / 375: 820 x 1180 has a ratio of 1.44 and gives 1180 / 812, while 390 x 844 has 2.16 and
// gives 390 / 375 = 1.04.
TEST(LayoutScaleTest, TabletShapeAndScaleByTheAspectRule) {
  const struct {
    Size size;
    bool tablet;
    double scale;
  } cases[] = {
      {{375, 812}, false, 1.0},
      {{390, 844}, false, 1.04},
      {{820, 1180}, true, 1180.0 / 812},
      {{375, 667}, false, 1.0},
      {{768, 1024}, true, 1024.0 / 812},
      {{100, 170}, false, 100.0 / 375},  // exactly 1.7 is a phone: the test is strictly less than
      {{0, 1}, true, 1.0 / 812},         // widths under 1 count as 1
      {{0.5, 1}, true, 1.0 / 812},
      {{0, 2}, false, 0.0},
      {{812, 375}, true, 375.0 / 812},  // landscape
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isTabletShape(c.size), c.tablet) << c.size.width << "x" << c.size.height;
    // The minimum width of 1 applies to the ratio alone. For 0 x 2 the ratio is 2 / 1, a phone,
    // but the scale uses the real width: 0 / 375 = 0.
    EXPECT_NEAR(scaleForScreen(c.size), c.scale, 1e-9) << c.size.width << "x" << c.size.height;
  }
}

// A probe that writes what its environment holds each time its body runs. The result goes through
// a shared pointer because the view itself is handed over inside an AnyView, where the test can't
// reach it.
struct ReadsScale : decl::View<ReadsScale> {
  std::shared_ptr<std::pair<double, Size>> seen;
  decl::Environment<DesignScaleKey> ds;
  decl::Environment<ScreenSizeKey> screen;
  explicit ReadsScale(std::shared_ptr<std::pair<double, Size>> s) : seen(std::move(s)) {}
  decl::AnyView body() const {
    *seen = {*ds, *screen};
    return decl::AnyView(Color::clear());
  }
};

// The screen is 200 x 200 on purpose. Measured by the rule it would be a tablet with scale 200 /
// 812, so reading 1.0 and 375 x 812 shows that the values are the defaults of the keys.
TEST(LayoutScaleTest, AViewOutsideAnyRootReadsTheReferencePhone) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 200}, 1));
  auto seen = std::make_shared<std::pair<double, Size>>();
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(ReadsScale(seen)));
  driver.install(host);
  // Makes the body run now; until then the scale in `seen` is still 0.
  host->updateNow();
  EXPECT_EQ(seen->first, 1.0);
  EXPECT_EQ(seen->second, (Size{375, 812}));
}

TEST(LayoutScaleTest, TheSlotRootScalesItsItemsByTheAreaInsideTheSafeArea) {
  const struct {
    Size screen;
    platform::ui::EdgeInsets unsafe;
    double scale;
  } cases[] = {
      {{375, 812}, {}, 1.0},
      {{390, 844}, {}, 1.04},
      {{375, 667}, {}, 1.0},
      {{768, 1024}, {}, 1024.0 / 812},
      {{390, 925}, {47, 0, 34, 0}, 1.04},  // measured inside the unsafe edges: 390 × 844
  };
  for (const auto& c : cases) {
    platform::test::TestLoop loop;
    platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice(c.screen, 1, c.unsafe));
    // Drops any panel window left from before, so that the slot is built for this case's screen.
    PanelCenter::resetShared();
    auto seen = std::make_shared<std::pair<double, Size>>();
    PanelCenter::shared().present(OverlayItem::make(true, ReadsScale(seen)));
    PanelCenter::hostWindow()->hostingView()->updateNow();
    driver.settle();
    EXPECT_NEAR(seen->first, c.scale, 1e-4) << c.screen.width << "x" << c.screen.height;
    // For the last row only this size proves that the safe area counts: 390 x 925 is a phone as
    // well, so its scale would be 1.04 either way.
    const Size inside{c.screen.width - c.unsafe.left - c.unsafe.right,
                      c.screen.height - c.unsafe.top - c.unsafe.bottom};
    EXPECT_EQ(seen->second, inside);
    PanelCenter::resetShared();
  }
}

TEST(AdaptivePanelShapeTest, PhonesGetSquareBottomCornersTabletsFourRoundOnes) {
  const platform::ui::Rect r{0, 0, 200, 100};
  const Point topLeft{0.5, 0.5}, topRight{199.5, 0.5}, bottomLeft{0.5, 99.5}, bottomRight{199.5, 99.5};
  const struct {
    bool tablet;
    double radius;
    bool topCorners, bottomCorners;  // whether the corner points lie inside the outline
  } cases[] = {
      {false, 18, false, true},
      {true, 18, false, false},
      {false, 0, true, true},
      {true, 0, true, true},
  };
  for (const auto& c : cases) {
    const auto path = AdaptivePanelShape(c.tablet, c.radius).path(r);
    EXPECT_EQ(path.contains(topLeft), c.topCorners) << c.tablet << " " << c.radius;
    EXPECT_EQ(path.contains(topRight), c.topCorners) << c.tablet << " " << c.radius;
    EXPECT_EQ(path.contains(bottomLeft), c.bottomCorners) << c.tablet << " " << c.radius;
    EXPECT_EQ(path.contains(bottomRight), c.bottomCorners) << c.tablet << " " << c.radius;
    EXPECT_TRUE(path.contains({100, 50}));
  }
}

TEST(AdaptivePanelShapeTest, TheOutlineDoesNotAnimate) {
  // No animatable data: an animated change of radius jumps to the new outline.
  EXPECT_TRUE(decl::AnyShape(AdaptivePanelShape(false, 18)).animatableData().empty());
}

}  // namespace
}  // namespace dotwell::test
