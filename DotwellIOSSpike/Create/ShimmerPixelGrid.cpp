/*
 * Keeps the grid's 64 levels as view state and paints them as grey squares. body() copies the
 * levels into its drawing closures, and each timer event stores a re-shaded copy made by
 * shuffled(), so one drawing pass works from one fixed set of levels.
 */
#include <Create/ShimmerPixelGrid.h>

#include <Platform/Core/Random.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <chrono>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

// A unit draw of 0.5 gives 0.5 + 0.5 × 0.5 = 0.75.
double randomLevel() {
  auto& random = platform::RandomSource::shared();
  return ShimmerPixelGrid::kLowest + (1.0 - ShimmerPixelGrid::kLowest) * random.unit();
}

}  // namespace

ShimmerPixelGrid::ShimmerPixelGrid()
    : values(randomValues()),
      timer(
          platform::TimerPublisher(std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::milliseconds(100)))) {
}

ShimmerPixelGrid::Values ShimmerPixelGrid::randomValues() {
  Values v{};
  for (auto& level : v) level = randomLevel();
  return v;
}

ShimmerPixelGrid::Values ShimmerPixelGrid::shuffled(Values values) {
  for (int k = 0; k < kShadesPerTick; ++k) {
    // The top six bits pick the square, as uniform as any six.
    const auto index = static_cast<std::size_t>(platform::RandomSource::shared().next() >> 58);
    // Six bits reach 0 to 63, so the shift fits kSquares only while kSide is 8.
    values[index] = randomLevel();
  }
  return values;
}

void ShimmerPixelGrid::draw(platform::ui::Canvas& canvas, const Values& values, double a) {
  for (int i = 0; i < kSquares; ++i) {
    // Square 10 falls in column 2 of row 1.
    const int column = i % kSide, row = i / kSide;
    const double w = values[static_cast<std::size_t>(i)];
    canvas.fillRect({a * column, a * row, a + 0.5, a + 0.5}, platform::ui::Color{w, w, w, 1});
  }
}

decl::AnyView ShimmerPixelGrid::body() const {
  // A copy, so the drawing closures need nothing from this view after body() returns.
  const Values shown = *values;
  return decl::GeometryReader([shown](const decl::GeometryProxy& proxy) {
           const double a = proxy.size().width / kSide;
           return decl::CanvasView(
               [shown, a](platform::ui::Canvas& canvas, platform::ui::Size) { draw(canvas, shown, a); });
         })
      .onReceive<platform::WallTime>(timer->publisher(),
                                     [v = values](const platform::WallTime&) { v.set(shuffled(*v)); });
}

}  // namespace dotwell
