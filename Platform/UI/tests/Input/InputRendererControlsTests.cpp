// The activity indicator, images per button state, and the last-baseline constraint attribute.
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Input/ActivityIndicatorView.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Views/Constraint.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

// Checks three separate controls, each test driving real views under a TestLoop of its own and
// reading the result back through the public getters. The spinner test needs the loop's clock to
// turn the layer; the button and constraint tests compare values before and after a change of
// state or a layout pass.
TEST(InputActivityIndicator, SpinsOnTheClockAndHidesWhenStopped) {
  platform::test::TestLoop loop;
  ActivityIndicatorView spinner(ActivityIndicatorStyle::WhiteLarge);
  EXPECT_TRUE(spinner.isHidden());
  EXPECT_EQ(spinner.intrinsicContentSize(), (Size{37, 37}));
  spinner.startAnimating();
  EXPECT_FALSE(spinner.isHidden());
  loop.advance(250ms);
  // The angle is recovered from the presentation transform: a quarter turn after 250 ms. atan2
  // only reports angles from -π to π, so sampling at 750 ms, for instance, would read -π/2 instead
  // of 3π/2.
  const AffineTransform quarter = spinner.layer().presentation().transform;
  EXPECT_NEAR(std::atan2(quarter.b, quarter.a), M_PI / 2, 1e-6);
  spinner.stopAnimating();
  EXPECT_TRUE(spinner.isHidden());
  EXPECT_FALSE(spinner.layer().animation(ActivityIndicatorView::kSpinAnimationKey));
  // Clearing the flag on a spinner that is already stopped must show it at once, without another
  // start.
  spinner.setHidesWhenStopped(false);
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_EQ(ActivityIndicatorView(ActivityIndicatorStyle::Medium).intrinsicContentSize(), (Size{20, 20}));
}

TEST(InputButtonStateImages, SelectedAndHighlightedPickTheirImage) {
  platform::test::TestLoop loop;
  // Each bitmap has a different width, so the width alone tells which image the button picked.
  const Image normal(Bitmap(1, 1)), selected(Bitmap(2, 2)), pressed(Bitmap(3, 3));
  Button button;
  button.setImage(normal, ControlState::Normal);
  button.setImage(selected, ControlState::Selected);
  EXPECT_EQ(button.image()->size().width, 1);
  button.setSelected(true);
  EXPECT_EQ(button.image()->size().width, 2);
  button.setHighlighted(true);
  EXPECT_EQ(button.image()->size().width, 2);  // no selected+highlighted image: the selected one
  button.setImage(pressed, ControlState::Selected | ControlState::Highlighted);
  EXPECT_EQ(button.image()->size().width, 3);
  // The button is still highlighted here. No image is set for highlighted alone, so the choice
  // falls back to the normal one, not to the selected+highlighted image.
  button.setSelected(false);
  EXPECT_EQ(button.image()->size().width, 1);
}

TEST(InputLastBaseline, LaysOutAsTheBottomEdge) {
  platform::test::TestLoop loop;
  auto parent = View::make(Rect{0, 0, 100, 100});
  auto child = View::make(Rect{0, 0, 10, 10});
  parent->addSubview(child);
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  EXPECT_EQ(static_cast<int>(LayoutAttribute::LastBaseline), 11);
  // With multiplier 1 and constant 0 the child's bottom must move from 10 to the parent's 100.
  // Only that edge is checked; the constraint says nothing about the child's size or its
  // horizontal place.
  auto c = std::make_shared<Constraint>(child.get(), LayoutAttribute::LastBaseline, LayoutRelation::Equal, parent.get(),
                                        LayoutAttribute::LastBaseline, 1, 0);
  parent->addConstraint(c);
  parent->layoutIfNeeded();
  EXPECT_EQ(child->frame().maxY(), 100);
}

}  // namespace
}  // namespace platform::ui
