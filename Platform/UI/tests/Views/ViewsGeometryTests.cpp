// Frame, bounds, centre and transform; conversions between views; the order of subviews and
// their layers; the hierarchy hooks.
#include "ViewsTestSupport.h"

#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>

#include <numbers>
#include <string>
#include <vector>

namespace platform::ui::test {
namespace {

using ViewsGeometryTest = ViewsTest;

// Checks the geometry and tree rules of views against positions worked out by hand. Centre and
// bounds keep the values they were given, while the frame is worked out from them with the anchor
// and transform, and conversions chain the same values from view to view. The order test turns
// subviews and layers into short strings of tags, so one comparison covers a whole order after
// each move. RecordingView logs the hooks as they run, because their sequence cannot be read from
// the tree afterwards.
TEST_F(ViewsGeometryTest, FrameIsTheTransformedBoundsAboutTheAnchor) {
  struct Case {
    const char* name;
    Point anchor;
    AffineTransform transform;
    Rect expected;
  };
  const double quarter = std::numbers::pi / 2;
  // The anchor point of the 20 by 10 bounds stays at (50, 50). Anchor (1, 1) therefore puts the
  // origin at (50 - 20, 50 - 10) = (30, 40), and a quarter turn about the middle swaps the sides.
  const Case cases[] = {
      {"identity", {0.5, 0.5}, {}, {40, 45, 20, 10}},
      {"scale about centre", {0.5, 0.5}, AffineTransform::scale(2, 2), {30, 40, 40, 20}},
      {"quarter turn", {0.5, 0.5}, AffineTransform::rotation(quarter), {45, 40, 10, 20}},
      {"translation", {0.5, 0.5}, AffineTransform::translation(5, -5), {45, 40, 20, 10}},
      {"scale about top-left", {0, 0}, AffineTransform::scale(2, 2), {50, 50, 40, 20}},
      {"identity, anchor bottom-right", {1, 1}, {}, {30, 40, 20, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = View::make();
    v->setBounds({0, 0, 20, 10});
    v->setAnchorPoint(c.anchor);
    v->setCenter({50, 50});
    v->setTransform(c.transform);
    // Compared with a tolerance because the cosine of a floating-point quarter turn is not exactly
    // zero.
    expectNear(v->frame(), c.expected);
    EXPECT_EQ(v->center(), (Point{50, 50}));
    EXPECT_EQ(v->bounds().size, (Size{20, 10}));
  }
}

TEST_F(ViewsGeometryTest, SettingTheFrameMovesTheCentreAndSizesTheBoundsKeepingTheirOrigin) {
  auto v = View::make();
  v->setBounds({5, 7, 1, 1});
  v->setFrame({10, 20, 30, 40});
  EXPECT_EQ(v->center(), (Point{25, 40}));
  EXPECT_EQ(v->bounds(), (Rect{5, 7, 30, 40}));
  v->setTransform(AffineTransform::scale(0.5, 0.5));
  // Half of 30 by 40 is 15 by 20, still centred on (25, 40), so the origin is (25 - 7.5, 40 - 10).
  expectNear(v->frame(), {17.5, 30, 15, 20});
  EXPECT_EQ(v->center(), (Point{25, 40}));
}

TEST_F(ViewsGeometryTest, ConvertsThroughNestedTransformsAndBoundsOrigins) {
  auto window = View::make<Window>();
  auto a = View::make(Rect{10, 20, 50, 50});
  auto b = View::make(Rect{0, 0, 20, 20});
  window->addSubview(a);
  a->addSubview(b);
  b->setTransform(AffineTransform::rotation(std::numbers::pi / 2));

  // B's top-left corner turns to its top-right about B's centre (10, 10).
  expectNear(b->convert(Point{0, 0}, a.get()), {20, 0});
  // Adds A's origin (10, 20) to the (20, 0) found above.
  expectNear(b->convert(Point{0, 0}, nullptr), {30, 20});
  expectNear(a->convertFrom(Point{30, 20}, nullptr), {20, 0});
  expectNear(b->convertFrom(b->convert(Point{3, 4}, window.get()), window.get()), {3, 4});
  // The turned corners span x 10 to 20 and y 0 to 20 in A, and the result is the box round them.
  expectNear(b->convert(Rect{0, 0, 20, 10}, a.get()), {10, 0, 10, 20});

  // Scrolling A's bounds moves what it holds the other way.
  a->setBounds({0, 5, 50, 50});
  expectNear(b->convert(Point{0, 0}, nullptr), {30, 15});

  // Views of different windows meet in screen space.
  auto other = View::make<Window>(Rect{50, 0, 50, 100});
  auto c = View::make(Rect{1, 2, 10, 10});
  other->addSubview(c);
  expectNear(c->convert(Point{0, 0}, window.get()), {51, 2});
  expectNear(other->convertToScreen({0, 0}), {50, 0});
}

TEST_F(ViewsGeometryTest, SubviewOrderAndLayerOrderMoveTogether) {
  auto parent = View::make();
  auto a = View::make(), b = View::make(), c = View::make(), d = View::make();
  a->setTag(1);
  b->setTag(2);
  c->setTag(3);
  d->setTag(4);
  auto plain = Layer::make();
  parent->addSubview(a);
  parent->layer().addSublayer(plain);  // a plain layer above a
  parent->addSubview(b);
  parent->insertSubview(c, 0);
  // Subviews become c, a, d, b. The plain layer between a and b leaves two possible places for d's
  // layer.
  parent->insertSubviewAbove(d, a.get());

  auto tags = [&] {
    std::string s;
    for (const auto& v : parent->subviews()) s += std::to_string(v->tag());
    return s;
  };
  // A layer without a view has no tag to print, so it shows as "L".
  auto layers = [&] {
    std::string s;
    for (const auto& l : parent->layer().sublayers()) s += l->view() ? std::to_string(l->view()->tag()) : "L";
    return s;
  };
  EXPECT_EQ(tags(), "3142");
  EXPECT_EQ(layers(), "31L42");  // d went right below b's layer, above the plain layer

  parent->bringSubviewToFront(c.get());
  EXPECT_EQ(tags(), "1423");
  EXPECT_EQ(layers(), "1L423");
  parent->sendSubviewToBack(b.get());
  EXPECT_EQ(tags(), "2143");
  EXPECT_EQ(layers(), "21L43");
  // c is already a subview, so this moves it and adds no second entry.
  parent->insertSubviewBelow(c, a.get());
  EXPECT_EQ(tags(), "2314");

  b->removeFromSuperview();
  EXPECT_EQ(tags(), "314");
  EXPECT_EQ(b->superview(), nullptr);
  EXPECT_EQ(b->layer().superlayer(), nullptr);

  // Moving a view to another parent takes it out of the first.
  auto other = View::make();
  other->addSubview(a);
  EXPECT_EQ(tags(), "34");
  EXPECT_EQ(a->superview(), other.get());

  // A view never becomes a subview of its own descendant.
  a->addSubview(other);
  EXPECT_EQ(other->superview(), nullptr);
  EXPECT_EQ(parent->viewWithTag(4), d.get());
  EXPECT_EQ(parent->viewWithTag(9), nullptr);
}

class RecordingView : public View {
 public:
  explicit RecordingView(std::vector<std::string>& log) : log_(log) {}
  void willMoveToSuperview(View* s) override { log_.push_back(s ? "willMoveToSuperview" : "willMoveToSuperview(nil)"); }
  void didMoveToSuperview() override { log_.push_back("didMoveToSuperview"); }
  void willMoveToWindow(Window* w) override { log_.push_back(w ? "willMoveToWindow" : "willMoveToWindow(nil)"); }
  // Reads window() during the call, so the log also proves that the window was already updated.
  void didMoveToWindow() override { log_.push_back(window() ? "didMoveToWindow" : "didMoveToWindow(nil)"); }

 private:
  // Held by reference, so the log must outlive the view.
  std::vector<std::string>& log_;
};

TEST_F(ViewsGeometryTest, HierarchyHooksRunAroundTheMove) {
  std::vector<std::string> log;
  auto window = View::make<Window>();
  auto v = View::make<RecordingView>(log);
  window->addSubview(v);
  v->removeFromSuperview();
  // The window hooks run inside the superview pair, both on the way in and on the way out.
  const std::vector<std::string> expected = {
      "willMoveToSuperview",      "willMoveToWindow",      "didMoveToWindow",      "didMoveToSuperview",
      "willMoveToSuperview(nil)", "willMoveToWindow(nil)", "didMoveToWindow(nil)", "didMoveToSuperview"};
  EXPECT_EQ(log, expected);
}

TEST_F(ViewsGeometryTest, ReleasingASuperviewLeavesItsSubviewsDetached) {
  auto child = View::make();
  {
    auto parent = View::make();
    // Only the test's pointer to the child remains after this scope; the parent's last owner goes
    // with it.
    parent->addSubview(child);
  }
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child->layer().superlayer(), nullptr);
}

}  // namespace
}  // namespace platform::ui::test
