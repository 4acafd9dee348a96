#include <Platform/UI/Graphics/Path.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace platform::ui {
namespace {

constexpr double kPi = std::numbers::pi;

Point firstPoint(const Path& p) { return p.elements().front().points[0]; }

TEST(GraphicsPath, RectBoundsAndContainment) {
  const Path p = Path::rect({10, 20, 30, 40});
  EXPECT_EQ(p.bounds(), (Rect{10, 20, 30, 40}));
  EXPECT_TRUE(p.contains({11, 21}));
  EXPECT_TRUE(p.contains({39.9, 59.9}));
  EXPECT_FALSE(p.contains({9.9, 30}));
  EXPECT_FALSE(p.contains({20, 60.1}));
  EXPECT_TRUE(Path{}.bounds().isEmpty());
  EXPECT_FALSE(Path{}.contains({0, 0}));
}

TEST(GraphicsPath, EllipseContainmentFollowsTheCurve) {
  const Path p = Path::ellipse({0, 0, 100, 50});
  EXPECT_TRUE(p.contains({50, 25}));
  EXPECT_TRUE(p.contains({99, 25}));
  EXPECT_TRUE(p.contains({50, 1}));
  EXPECT_FALSE(p.contains({3, 3}));  // inside the bounds, outside the ellipse
  EXPECT_FALSE(p.contains({97, 47}));
}

TEST(GraphicsPath, EvenOddAndNonZeroDifferForNestedSameDirectionRects) {
  Path p;
  p.addRect({0, 0, 100, 100});
  p.addRect({25, 25, 50, 50});  // same direction: a hole only under even-odd
  EXPECT_TRUE(p.contains({50, 50}, false));
  EXPECT_FALSE(p.contains({50, 50}, true));
  EXPECT_TRUE(p.contains({10, 10}, true));
}

TEST(GraphicsPath, OpenSubpathsCountAsClosedForContainment) {
  Path p;
  p.moveTo({0, 0});
  p.lineTo({100, 0});
  p.lineTo({100, 100});  // the triangle closes back to (0, 0)
  EXPECT_TRUE(p.contains({80, 20}));
  EXPECT_FALSE(p.contains({20, 80}));
}

TEST(GraphicsPath, RoundedRectCornerCurvesDiffer) {
  const Rect r{0, 0, 200, 100};
  const double radius = 20;
  const Path circular = Path::roundedRect(r, radius, CornerCurve::Circular);
  const Path continuous = Path::roundedRect(r, radius, CornerCurve::Continuous);
  // The circular corner bends over one radius; the continuous corner starts 1.528 radii out.
  EXPECT_NEAR(firstPoint(circular).x, radius, 1e-9);
  EXPECT_NEAR(firstPoint(continuous).x, 1.528 * radius, 1e-9);
  EXPECT_NE(circular.elements().size(), continuous.elements().size());
  // The circle crosses the corner's diagonal r·(1 − 1/√2) in from each edge; the continuous
  // corner passes closer to the corner there, though it started bending earlier.
  const double onDiagonal = radius * (1 - std::numbers::sqrt2 / 2);
  EXPECT_FALSE(circular.contains({onDiagonal - 0.3, onDiagonal - 0.3}));
  EXPECT_TRUE(continuous.contains({onDiagonal - 0.3, onDiagonal - 0.3}));
  EXPECT_FALSE(continuous.contains({0.25 * radius - 0.2, 0.25 * radius - 0.2}));
  EXPECT_TRUE(circular.contains({1.2 * radius, 0.01}));
  EXPECT_FALSE(continuous.contains({1.2 * radius, 0.01}));
  EXPECT_EQ(circular.bounds(), r);
  EXPECT_EQ(continuous.bounds(), r);
}

TEST(GraphicsPath, RadiiAreClampedToHalfTheShorterSide) {
  struct Case {
    Rect rect;
    double radius;
    CornerCurve curve;
  };
  const Case cases[] = {
      {{0, 0, 100, 40}, 500, CornerCurve::Circular},    // capsule
      {{0, 0, 100, 40}, 500, CornerCurve::Continuous},  // capsule: the run-in shrinks to fit
      {{0, 0, 40, 40}, 20, CornerCurve::Continuous},    // circle-like
      {{0, 0, 30, 30}, 12, CornerCurve::Continuous},    // too small for the full run-in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.width() + c.radius);
    const Path p = Path::roundedRect(c.rect, c.radius, c.curve);
    EXPECT_EQ(p.bounds(), c.rect);
    // No corner overruns its neighbour: every point stays in the rectangle and the middle is in.
    for (const auto& e : p.elements())
      for (const Point& q : e.points)
        if (e.op != Path::Op::Close) {
          EXPECT_TRUE(q.x >= -1e-9 && q.x <= c.rect.maxX() + 1e-9);
        }
    EXPECT_TRUE(p.contains(c.rect.center()));
    EXPECT_TRUE(p.contains({c.rect.midX(), 0.2}));
    EXPECT_FALSE(p.contains({0.5, 0.5}));
  }
  // A full-height radius on a square gives a circle in both styles.
  const Path circleLike = Path::roundedRect({0, 0, 40, 40}, 20, CornerCurve::Continuous);
  EXPECT_TRUE(circleLike.contains({20 + 19 * std::cos(0.7), 20 + 19 * std::sin(0.7)}));
  EXPECT_FALSE(circleLike.contains({20 + 20.6 * std::cos(0.7), 20 + 20.6 * std::sin(0.7)}));
}

TEST(GraphicsPath, PerCornerRadii) {
  Path p;
  p.addRoundedRect({0, 0, 100, 100}, 30, 30, 0, 0, CornerCurve::Continuous);
  EXPECT_FALSE(p.contains({1, 1}));
  EXPECT_FALSE(p.contains({99, 1}));
  EXPECT_TRUE(p.contains({0.5, 99.5}));  // square bottom corners
  EXPECT_TRUE(p.contains({99.5, 99.5}));
  Path none;
  none.addRoundedRect({0, 0, 10, 10}, 0, 0, 0, 0);
  EXPECT_EQ(none.elements().size(), 5u);  // a plain rectangle
}

TEST(GraphicsPath, ArcsGoClockwiseOnScreenAndJoinWithALine) {
  Path p;
  p.moveTo({0, 0});
  p.addArc({50, 50}, 10, 0, kPi / 2, true);  // from (60, 50) down to (50, 60)
  ASSERT_EQ(p.elements()[1].op, Path::Op::Line);
  EXPECT_NEAR(p.elements()[1].points[0].x, 60, 1e-9);
  const Point end = p.elements().back().points[2];
  EXPECT_NEAR(end.x, 50, 1e-9);
  EXPECT_NEAR(end.y, 60, 1e-9);
  EXPECT_EQ(p.elements().size(), 3u);  // a quarter turn is one cubic

  Path ccw;
  ccw.addArc({0, 0}, 10, 0, kPi / 2, false);  // the long way round: three quarters
  EXPECT_EQ(ccw.elements().size(), 4u);
  EXPECT_NEAR(ccw.bounds().minY(), -10, 0.01);
  // The midpoint of a cubic quarter stays within 0.03 % of the radius.
  Path quarter;
  quarter.addArc({0, 0}, 100, 0, kPi / 2);
  const auto& c = quarter.elements()[1].points;
  const Point mid = Point{100, 0} * 0.125 + c[0] * 0.375 + c[1] * 0.375 + c[2] * 0.125;
  EXPECT_NEAR(std::hypot(mid.x, mid.y), 100, 0.03);
}

TEST(GraphicsPath, TransformsApplyToEveryPoint) {
  const Path p = Path::rect({0, 0, 10, 20});
  const Path moved = p.transformed(AffineTransform::translation(5, 7));
  EXPECT_EQ(moved.bounds(), (Rect{5, 7, 10, 20}));
  const Path turned = p.transformed(AffineTransform::rotation(kPi / 2));
  EXPECT_NEAR(turned.bounds().minX(), -20, 1e-9);
  EXPECT_NEAR(turned.bounds().width(), 20, 1e-9);
  EXPECT_NEAR(turned.bounds().height(), 10, 1e-9);
  Path both;
  both.addPath(p);
  both.addPath(p, AffineTransform::scale(2, 2).concatenating(AffineTransform::translation(100, 0)));
  EXPECT_EQ(both.bounds(), (Rect{0, 0, 120, 40}));
  EXPECT_TRUE(both.contains({110, 30}));
}

TEST(GraphicsPath, QuadraticCurvesAndCloseRestartAtTheSubpathStart) {
  Path p;
  p.moveTo({0, 0});
  p.quadTo({50, 100}, {100, 0});
  p.close();
  EXPECT_TRUE(p.contains({50, 40}));
  EXPECT_FALSE(p.contains({50, 60}));  // the curve peaks at y = 50
  p.lineTo({0, -50});                  // continues from (0, 0)
  p.lineTo({100, -50});
  EXPECT_TRUE(p.contains({20, -30}));
  EXPECT_FALSE(p.contains({60, -10}));
}

}  // namespace
}  // namespace platform::ui
