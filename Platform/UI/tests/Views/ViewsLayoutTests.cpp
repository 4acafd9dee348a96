// Constraints placed by the layout pass, the order of layout passes, and safe-area insets.
#include "ViewsTestSupport.h"

#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::ui::test {
namespace {

using ViewsLayoutTest = ViewsTest;

// Runs the layout pass on small trees and compares the resulting frames, or the order of
// callbacks, with values worked out by hand. Constraints are built from anchors, activated, and
// take effect when layoutIfNeeded runs on the parent or the window's own pass runs on the main
// loop. Intrinsic reports a fixed 33 by 44, numbers that appear in a frame only where no
// constraint settles the size. LayoutRecorder writes each layout and safe-area callback to a
// shared log, which shows which views a pass visited and in what order.
class Intrinsic : public View {
 public:
  Size intrinsicContentSize() const override { return {33, 44}; }
};

TEST_F(ViewsLayoutTest, ConstraintsPlaceSubviewsByDirectAssignment) {
  using Cs = std::vector<std::shared_ptr<Constraint>>;
  struct Case {
    const char* name;
    // Builds the constraints from the views of the current case, because each case gets a fresh
    // tree.
    std::function<Cs(View& parent, View& child, View& sibling)> make;
    Rect expected;
  };
  const Case cases[] = {
      {"edges and a height",
       [](View& p, View& c, View&) -> Cs {
         // The trailing constant is negative because it is added to the parent's edge: 100 - 10 =
         // 90, which leaves a width of 90 - 10 = 80.
         return {c.leadingAnchor().constraintEqualTo(p.leadingAnchor(), 10),
                 c.trailingAnchor().constraintEqualTo(p.trailingAnchor(), -10),
                 c.topAnchor().constraintEqualTo(p.topAnchor(), 5), c.heightAnchor().constraintEqualToConstant(30)};
       },
       {10, 5, 80, 30}},
      {"centres, a width and a multiplied height",
       [](View& p, View& c, View&) -> Cs {
         // Centre 50 with width 40 gives x 30. The height is 0.5 × 200 = 100, so centre 100 gives
         // y 50.
         return {c.centerXAnchor().constraintEqualTo(p.centerXAnchor()), c.widthAnchor().constraintEqualToConstant(40),
                 c.centerYAnchor().constraintEqualTo(p.centerYAnchor()),
                 c.heightAnchor().constraintEqualTo(p.heightAnchor(), 0.5, 0)};
       },
       {30, 50, 40, 100}},
      {"an edge and a centre give the size",
       [](View& p, View& c, View&) -> Cs {
         // The centre lies 40 from the left edge, so the width is twice that, 80. The bottom is
         // 200 - 20 = 180, and the height of 10 puts the top at 170.
         return {c.leftAnchor().constraintEqualTo(p.leftAnchor(), 10),
                 c.centerXAnchor().constraintEqualTo(p.centerXAnchor()),
                 c.bottomAnchor().constraintEqualTo(p.bottomAnchor(), -20),
                 c.heightAnchor().constraintEqualToConstant(10)};
       },
       {10, 170, 80, 10}},
      {"the superview as first item is read backwards",
       [](View& p, View& c, View&) -> Cs {
         // Solved for the child, constant and multiplier are inverted: 0 = x - 15 gives x 15, and
         // 200 = 0.5 × bottom gives bottom 400, so y is 390.
         return {p.leadingAnchor().constraintEqualTo(c.leadingAnchor(), -15),
                 c.widthAnchor().constraintEqualToConstant(10),
                 p.bottomAnchor().constraintEqualTo(c.bottomAnchor(), 0.5, 0),
                 c.heightAnchor().constraintEqualToConstant(10)};
       },
       {15, 390, 10, 10}},
      {"one edge keeps the intrinsic size",
       [](View& p, View& c, View&) -> Cs {
         // Each axis has a position but no size, so the intrinsic 33 by 44 fills in.
         return {c.leadingAnchor().constraintEqualTo(p.leadingAnchor(), 5),
                 c.topAnchor().constraintEqualTo(p.topAnchor(), 6)};
       },
       {5, 6, 33, 44}},
      {"a size inequality clamps about the leading edge",
       [](View& p, View& c, View&) -> Cs {
         // The two edges give a width of 20, which the minimum raises to 50 while the leading edge
         // stays at 10, so the trailing equality gives way. The intrinsic height of 44 is cut to
         // 20.
         return {c.leadingAnchor().constraintEqualTo(p.leadingAnchor(), 10),
                 c.trailingAnchor().constraintEqualTo(p.leadingAnchor(), 30),
                 c.widthAnchor().constraintGreaterThanOrEqualToConstant(50),
                 c.topAnchor().constraintEqualTo(p.topAnchor()),
                 c.heightAnchor().constraintLessThanOrEqualToConstant(20)};
       },
       {10, 0, 50, 20}},
      {"a violated edge inequality moves the view",
       [](View& p, View& c, View&) -> Cs {
         // The equality puts the leading edge at 10, short of the minimum of 30. The view shifts
         // to 30 and keeps its width of 20; the bottom limit already holds, since 20 is below 200.
         return {c.leadingAnchor().constraintEqualTo(p.leadingAnchor(), 10),
                 c.widthAnchor().constraintEqualToConstant(20),
                 c.leadingAnchor().constraintGreaterThanOrEqualTo(p.leadingAnchor(), 30),
                 c.topAnchor().constraintEqualTo(p.topAnchor()),
                 c.heightAnchor().constraintEqualToConstant(20),
                 c.bottomAnchor().constraintLessThanOrEqualTo(p.bottomAnchor())};
       },
       {30, 0, 20, 20}},
      {"a sibling's edges and size",
       [](View&, View& c, View& s) -> Cs {
         // The sibling covers (0, 0, 30, 30): x is 30 + 5, y is 30, and the height is 2 × 30.
         return {c.leadingAnchor().constraintEqualTo(s.trailingAnchor(), 5),
                 c.topAnchor().constraintEqualTo(s.bottomAnchor()), c.widthAnchor().constraintEqualTo(s.widthAnchor()),
                 c.heightAnchor().constraintEqualTo(s.heightAnchor(), 2, 0)};
       },
       {35, 30, 30, 60}},
      {"a width tied to the view's own height",
       [](View& p, View& c, View&) -> Cs {
         // The width depends on the other axis of the same view, so the height of 20 has to be
         // known before 2 × 20 can be worked out.
         return {c.widthAnchor().constraintEqualTo(c.heightAnchor(), 2, 0),
                 c.heightAnchor().constraintEqualToConstant(20), c.leadingAnchor().constraintEqualTo(p.leadingAnchor()),
                 c.topAnchor().constraintEqualTo(p.topAnchor())};
       },
       {0, 0, 40, 20}},
      {"a third equality on an axis is ignored",
       [](View& p, View& c, View&) -> Cs {
         // Leading edge and width already settle the axis. The trailing equality would ask for a
         // right edge of 100, but the view still ends at 30.
         return {c.leadingAnchor().constraintEqualTo(p.leadingAnchor(), 10),
                 c.widthAnchor().constraintEqualToConstant(20),
                 c.trailingAnchor().constraintEqualTo(p.trailingAnchor()),
                 c.topAnchor().constraintEqualTo(p.topAnchor()), c.heightAnchor().constraintEqualToConstant(1)};
       },
       {10, 0, 20, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = View::make(Rect{0, 0, 100, 200});
    auto sibling = View::make(Rect{0, 0, 30, 30});
    auto child = View::make<Intrinsic>();
    parent->addSubview(sibling);
    parent->addSubview(child);
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    Constraint::activate(c.make(*parent, *child, *sibling));
    parent->layoutIfNeeded();
    expectNear(child->frame(), c.expected);
  }
}

TEST_F(ViewsLayoutTest, ConstraintsFollowConstantChangesAndDeactivation) {
  auto parent = View::make(Rect{0, 0, 100, 100});
  auto child = View::make();
  parent->addSubview(child);
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto left = child->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 10);
  auto right = child->trailingAnchor().constraintEqualTo(parent->trailingAnchor(), -10);
  Constraint::activate({left, right, child->topAnchor().constraintEqualTo(parent->topAnchor()),
                        child->heightAnchor().constraintEqualToConstant(10)});
  parent->layoutIfNeeded();
  expectNear(child->frame(), {10, 0, 80, 10});

  left->setConstant(-50);
  right->setConstant(-50);
  // Changing a constant is enough to mark the parent; no explicit setNeedsLayout is needed.
  EXPECT_TRUE(parent->needsLayout());
  parent->layoutIfNeeded();
  // The right edge is now 100 - 50 = 50, so the width is 50 - (-50) = 100.
  expectNear(child->frame(), {-50, 0, 100, 10});

  right->setActive(false);  // one edge left: the current width stays
  // Only active constraints count, and each is listed by every view it mentions: left, top and
  // height for the child, left and top for the parent.
  EXPECT_EQ(child->constraints().size(), 3u);
  EXPECT_EQ(parent->constraints().size(), 2u);
  parent->layoutIfNeeded();
  expectNear(child->frame(), {-50, 0, 100, 10});

  // A transformed view is placed by centre and bounds; its transform stays.
  child->setTransform(AffineTransform::scale(0, 0));
  left->setConstant(0);
  parent->layoutIfNeeded();
  // At scale zero the frame has no size, so centre and bounds are checked instead: a 100 by 10
  // view at (0, 0) has its centre at (50, 5).
  EXPECT_EQ(child->center(), (Point{50, 5}));
  EXPECT_EQ(child->transform(), AffineTransform::scale(0, 0));
}

TEST_F(ViewsLayoutTest, AConstrainedSiblingIsPlacedBeforeTheViewsThatReferToIt) {
  auto parent = View::make(Rect{0, 0, 100, 100});
  auto later = View::make();
  auto first = View::make();
  // Placed in subview order, `later` would read the edges of `first` before they were set. The
  // right result is x 10 + 20 = 30 and y 7.
  parent->addSubview(later);  // refers to `first`, which comes after it
  parent->addSubview(first);
  for (auto& v : {later, first}) v->setTranslatesAutoresizingMaskIntoConstraints(false);
  Constraint::activate(
      {later->leadingAnchor().constraintEqualTo(first->trailingAnchor()),
       later->widthAnchor().constraintEqualToConstant(5), later->topAnchor().constraintEqualTo(first->topAnchor()),
       later->heightAnchor().constraintEqualToConstant(5),
       first->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 10),
       first->widthAnchor().constraintEqualToConstant(20), first->topAnchor().constraintEqualTo(parent->topAnchor(), 7),
       first->heightAnchor().constraintEqualToConstant(5)});
  parent->layoutIfNeeded();
  expectNear(later->frame(), {30, 7, 5, 5});
}

TEST_F(ViewsLayoutTest, AViewThatGoesAwayDeactivatesItsConstraints) {
  auto parent = View::make(Rect{0, 0, 100, 100});
  std::shared_ptr<Constraint> c;
  {
    auto child = View::make();
    parent->addSubview(child);
    c = child->leadingAnchor().constraintEqualTo(parent->leadingAnchor());
    c->setActive(true);
    EXPECT_EQ(parent->constraints().size(), 1u);
    child->removeFromSuperview();
  }
  // The test still holds the constraint, yet its item is gone: a constraint does not keep its
  // views alive.
  EXPECT_FALSE(c->isActive());
  EXPECT_EQ(c->firstItem(), nullptr);
  EXPECT_TRUE(parent->constraints().empty());
}

class LayoutRecorder : public View {
 public:
  LayoutRecorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void layoutSubviews() override {
    View::layoutSubviews();
    // Logged after the base call, yet parents still appear before their children in the logs, so
    // the base call does not itself lay out the subviews.
    log_.push_back(name_);
  }
  void safeAreaInsetsDidChange() override { log_.push_back(name_ + ".safeArea"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST_F(ViewsLayoutTest, LayoutRunsFromTheHighestMarkedViewDownAndOnlyWhereMarked) {
  std::vector<std::string> log;
  auto a = View::make<LayoutRecorder>("a", log);
  auto b = View::make<LayoutRecorder>("b", log);
  auto c = View::make<LayoutRecorder>("c", log);
  auto d = View::make<LayoutRecorder>("d", log);
  a->addSubview(b);
  b->addSubview(c);
  a->addSubview(d);
  a->layoutIfNeeded();
  // New views start out marked, so the first pass visits them all, depth first: c comes before its
  // uncle d.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));

  log.clear();
  c->setNeedsLayout();
  a->layoutIfNeeded();
  // The pass reaches c through a and b without laying those two out again.
  EXPECT_EQ(log, (std::vector<std::string>{"c"}));

  // Asking a subview lays out its marked ancestors first.
  log.clear();
  a->setNeedsLayout();
  d->setNeedsLayout();
  // c itself is not marked. The pass starts at a, the highest marked ancestor, and covers its
  // whole subtree, which is how d gets its turn.
  c->layoutIfNeeded();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "d"}));

  // A size change marks the view; a move does not.
  log.clear();
  b->setCenter({5, 5});
  a->layoutIfNeeded();
  EXPECT_TRUE(log.empty());
  b->setBounds({0, 0, 10, 10});
  a->layoutIfNeeded();
  // The superview is laid out again as well, since its layout may depend on the new size; c, whose
  // size is unchanged, is not.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ViewsLayoutTest, AWindowRunsItsLayoutPassOnTheNextTurnOfTheMainLoop) {
  std::vector<std::string> log;
  auto window = View::make<Window>();
  auto v = View::make<LayoutRecorder>("v", log);
  window->addSubview(v);
  window->setHidden(false);
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"v"}));
  log.clear();
  v->setNeedsLayout();
  // Marking only schedules the work; nothing runs until the loop turns.
  EXPECT_TRUE(log.empty());
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"v"}));
}

TEST_F(ViewsLayoutTest, SafeAreaInsetsComeFromTheWindowToTheViewsThatOverlapThem) {
  auto window = View::make<Window>();  // 100 × 200, 20 unsafe at the top and 10 at the bottom
  EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{20, 0, 10, 0}));
  struct Case {
    const char* name;
    Rect frame;
    EdgeInsets expected;
  };
  // An inset is the overlap with the unsafe band, measured from the view's own edge: a view from y
  // 10 to 60 meets 10 of the top 20. It never exceeds the view's height, hence 5 for the 5-high
  // view, and sticking out past the screen's sides adds nothing.
  const Case cases[] = {
      {"full screen", {0, 0, 100, 200}, {20, 0, 10, 0}},
      {"top band, half in the unsafe area", {0, 10, 100, 50}, {10, 0, 0, 0}},
      {"bottom band", {0, 180, 100, 20}, {0, 0, 10, 0}},
      {"middle", {0, 50, 100, 50}, {0, 0, 0, 0}},
      {"inside the unsafe top", {0, 0, 50, 5}, {5, 0, 0, 0}},
      {"beyond the screen's sides", {-20, 100, 140, 50}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = View::make(c.frame);
    window->addSubview(v);
    // Read straight after adding the view, with no layout pass in between.
    EXPECT_EQ(v->safeAreaInsets(), c.expected);
    // Passed on to subviews in their own coordinates.
    auto inner = View::make(Rect{0, 0, c.frame.width(), c.frame.height()});
    v->addSubview(inner);
    EXPECT_EQ(inner->safeAreaInsets(), c.expected);
    v->removeFromSuperview();
  }

  // A window lower on the screen only meets the bottom edge.
  auto lower = View::make<Window>(Rect{0, 150, 100, 50});
  EXPECT_EQ(lower->safeAreaInsets(), (EdgeInsets{0, 0, 10, 0}));

  // Constraints to the safe-area guide, and the change hook during layout.
  std::vector<std::string> log;
  auto holder = View::make<LayoutRecorder>("holder", log);
  holder->setFrame({0, 100, 100, 100});
  window->addSubview(holder);
  auto content = View::make();
  holder->addSubview(content);
  content->setTranslatesAutoresizingMaskIntoConstraints(false);
  Constraint::activate({content->topAnchor().constraintEqualTo(window->safeAreaLayoutGuide().topAnchor()),
                        content->bottomAnchor().constraintEqualTo(holder->safeAreaLayoutGuide().bottomAnchor()),
                        content->leadingAnchor().constraintEqualTo(holder->leadingAnchor()),
                        content->trailingAnchor().constraintEqualTo(holder->trailingAnchor())});
  window->layoutIfNeeded();
  // In the holder's coordinates the window's safe top is 20 - 100 = -80 and the holder's safe
  // bottom is 100 - 10 = 90, which makes a height of 170.
  expectNear(content->frame(), {0, -80, 100, 170});
  // The insets hook runs before layoutSubviews, so a layout can already use the new insets.
  EXPECT_EQ(log, (std::vector<std::string>{"holder.safeArea", "holder"}));
  log.clear();
  // The size stays 100 by 100, but the insets change from 10 at the bottom to 20 at the top, so
  // this move does lead to a new layout.
  holder->setFrame({0, 0, 100, 100});
  window->layoutIfNeeded();
  EXPECT_EQ(log, (std::vector<std::string>{"holder.safeArea", "holder"}));
  expectNear(content->frame(), {0, 20, 100, 80});
}

}  // namespace
}  // namespace platform::ui::test
