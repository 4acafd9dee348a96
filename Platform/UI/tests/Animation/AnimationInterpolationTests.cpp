// Interpolating animatable values, above all transforms through their parts.
#include <Platform/UI/Animation/AnimatableValue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

// Mixes pairs of animatable values at a fraction and compares the results with values worked out
// by hand. The transform tests feed tables of inputs to interpolate and TransformComponents, and
// expectNear compares the six matrix entries within 1e-9, labelling a failure with the caller's
// text. The last test covers plain numbers, geometry, colours and the AnimatableValue wrapper,
// which must hold the same kind on both sides.
void expectNear(const AffineTransform& actual, const AffineTransform& expected, const std::string& what) {
  EXPECT_NEAR(actual.a, expected.a, 1e-9) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-9) << what;
  EXPECT_NEAR(actual.c, expected.c, 1e-9) << what;
  EXPECT_NEAR(actual.d, expected.d, 1e-9) << what;
  EXPECT_NEAR(actual.tx, expected.tx, 1e-9) << what;
  EXPECT_NEAR(actual.ty, expected.ty, 1e-9) << what;
}

TEST(AnimationInterpolation, TransformsTurnThroughTheAnglesBetween) {
  struct Case {
    std::string name;
    AffineTransform from, to, halfway;
  };
  const double pi = std::numbers::pi;
  // The expected halfway transforms come from mixing the parts. In the last case the angle goes 0
  // to 1 and gives 0.5, the scales go 1 to 3 and 1 to 5 and give 2 and 3, and the translation
  // halves. From 3.0 to -3.0 the short way is 2π - 6, about 0.283 radians, so its middle is π,
  // where averaging the two angles would give 0.
  const std::vector<Case> cases = {
      {"quarter turn", AffineTransform::identity(), AffineTransform::rotation(pi / 2),
       AffineTransform::rotation(pi / 4)},
      {"between two rotations", AffineTransform::rotation(0.2), AffineTransform::rotation(1.4),
       AffineTransform::rotation(0.8)},
      {"the short way across a half turn", AffineTransform::rotation(3.0), AffineTransform::rotation(-3.0),
       AffineTransform::rotation(pi)},
      {"rotation with scale and translation", AffineTransform::identity(),
       AffineTransform::rotation(1.0).scaledBy(3, 5).concatenating(AffineTransform::translation(10, -20)),
       AffineTransform::rotation(0.5).scaledBy(2, 3).concatenating(AffineTransform::translation(5, -10))},
  };
  for (const auto& c : cases) expectNear(interpolate(c.from, c.to, 0.5), c.halfway, c.name);

  // A half-way quarter turn keeps its size, where mixing matrix entries would shrink it to 0.707.
  const AffineTransform mid = interpolate(AffineTransform::identity(), AffineTransform::rotation(pi / 2), 0.5);
  // The determinant is the factor by which area grows. Mixed entries would give 0.5 * 0.5 + 0.5 *
  // 0.5 = 0.5 here instead of 1.
  EXPECT_NEAR(mid.a * mid.d - mid.b * mid.c, 1, 1e-12);
}

TEST(AnimationInterpolation, TransformComponentsRoundTrip) {
  const std::vector<AffineTransform> transforms = {
      AffineTransform::identity(),
      AffineTransform::translation(4, -7),
      AffineTransform::scale(2, 0.5).rotatedBy(0.7),
      AffineTransform{1, 0, 0.5, 1, 3, 4},            // shear
      AffineTransform::scale(-1, 1).rotatedBy(-2.5),  // reflection
      AffineTransform{2, 1, -0.3, 0.8, -12, 9},       // a bit of everything
  };
  for (const auto& t : transforms) {
    const auto parts = TransformComponents::decompose(t);
    // An assertion that stops the test, because the optional is dereferenced just below.
    ASSERT_TRUE(parts.has_value());
    expectNear(parts->compose(), t, "round trip");
    // Equal ends must give the same transform at an uneven fraction too, so shear and reflection
    // have to survive the trip through the parts.
    expectNear(interpolate(t, t, 0.37), t, "interpolating a transform with itself");
  }
  // A zero scale on one axis makes the determinant 0, which decompose reports with an empty
  // optional rather than an exception.
  EXPECT_FALSE(TransformComponents::decompose(AffineTransform::scale(0, 2)).has_value());
  // Without parts to take apart, the entries are mixed.
  expectNear(interpolate(AffineTransform::scale(0, 2), AffineTransform::scale(2, 4), 0.5), AffineTransform::scale(1, 3),
             "degenerate");
}

// Colours are the exception to free extrapolation: at 1.5, alpha would reach 0.5 + 1.5 * 0.5 =
// 1.25 and is cut to 1, while green's 0.75 is kept.
TEST(AnimationInterpolation, ValuesMixComponentWiseAndExtrapolate) {
  EXPECT_DOUBLE_EQ(interpolate(2.0, 4.0, 0.25), 2.5);
  EXPECT_DOUBLE_EQ(interpolate(2.0, 4.0, 1.5), 5.0);  // a spring's overshoot
  EXPECT_EQ(interpolate(Point{0, 10}, Point{10, 30}, 0.5), (Point{5, 20}));
  EXPECT_EQ(interpolate(Size{2, 4}, Size{4, 8}, 0.5), (Size{3, 6}));
  EXPECT_EQ(interpolate(Rect(0, 0, 10, 10), Rect(10, 20, 30, 40), 0.5), Rect(5, 10, 20, 25));
  EXPECT_EQ(interpolate(Color{0, 0.5, 1, 0}, Color{1, 0.5, 0, 1}, 0.5), (Color{0.5, 0.5, 0.5, 0.5}));
  // Colours stay within 0…1 when a spring carries them past their end.
  EXPECT_EQ(interpolate(Color{0, 0, 0, 0.5}, Color{1, 0.5, 0, 1}, 1.5), (Color{1, 0.75, 0, 1}));

  const AnimatableValue mixed = interpolate(AnimatableValue{Point{0, 0}}, AnimatableValue{Point{4, 8}}, 0.25);
  EXPECT_EQ(std::get<Point>(mixed), (Point{1, 2}));
  try {
    interpolate(AnimatableValue{1.0}, AnimatableValue{Color{}}, 0.5);
    // Reached when interpolate returns normally, so a silent mix of a number and a colour fails
    // the test.
    FAIL() << "mixing kinds must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Color"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace platform::ui
