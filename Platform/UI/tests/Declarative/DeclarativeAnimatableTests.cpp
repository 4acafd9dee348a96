// Animatable views: their own numbers carried by the change's animation, the content rebuilt
// from the values shown at each frame, and a change without an animation taken at once.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Animatable.h>
#include <Platform/UI/Declarative/Animation.h>

#include <cmath>

namespace platform::ui::decl::test {
namespace {

struct Counter : View<Counter> {
  std::shared_ptr<std::optional<Binding<double>>> handle;
  State<double> value{0};
  AnyView body() const {
    *handle = value.binding();
    return AnimatableView(*value, [](double v) { return Text(std::to_string(static_cast<int>(std::lround(v)))); });
  }
};

class DeclarativeAnimatableTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<std::optional<Binding<double>>> value = std::make_shared<std::optional<Binding<double>>>();
};

TEST_F(DeclarativeAnimatableTest, ValuesRunThroughTheAnimationFrameByFrame) {
  show(Counter{{}, value, {}});
  EXPECT_TRUE(showsText("0"));
  withAnimation(Animation::linear(1.0), [&] { (*value)->set(100); });
  settle();
  driver.advance(0.25);
  EXPECT_TRUE(showsText("25")) << describeTree(*host->rootNode());
  driver.advance(0.25);
  EXPECT_TRUE(showsText("50"));
  // Retargeted midway: from the value shown now towards the new one.
  withAnimation(Animation::linear(1.0), [&] { (*value)->set(0); });
  settle();
  driver.advance(0.5);
  EXPECT_TRUE(showsText("25"));
  driver.advance(0.6);
  EXPECT_TRUE(showsText("0"));
}

TEST_F(DeclarativeAnimatableTest, AChangeWithoutAnimationShowsAtOnce) {
  show(Counter{{}, value, {}});
  (*value)->set(42);
  settle();
  EXPECT_TRUE(showsText("42"));
}

}  // namespace
}  // namespace platform::ui::decl::test
