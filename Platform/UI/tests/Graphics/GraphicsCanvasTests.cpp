#include "Graphics/GraphicsGolden.h"

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/SystemSymbol.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

using test::matchesGolden;

const Color kInk = Color::rgb(75, 75, 75);
const Color kCanvasBlue = Color::rgb(28, 176, 246);
const Color kCanvasGreen = Color::rgb(88, 204, 2);
const Color kCanvasRed = Color::rgb(252, 72, 72);

// A white bitmap of `width` × `height` points at `scale`, drawn by `draw`.
Bitmap render(double width, double height, const std::function<void(Canvas&)>& draw, double scale = 2) {
  Bitmap b(static_cast<int>(width * scale), static_cast<int>(height * scale));
  Canvas c(b, scale);
  c.clear(Color::whiteColor());
  draw(c);
  return b;
}

Bitmap::RGBA at(const Bitmap& b, double xPoints, double yPoints, double scale = 2) {
  return b.pixel(static_cast<int>(xPoints * scale), static_cast<int>(yPoints * scale));
}

TEST(GraphicsCanvas, MapsPointsToPixelsAndFlushesOnDestruction) {
  Bitmap b(20, 10);
  {
    Canvas c(b, 2);
    EXPECT_EQ(c.size(), (Size{10, 5}));
    EXPECT_EQ(c.scale(), 2);
    c.fillRect({1, 1, 2, 2}, Color::rgb(255, 0, 0));
    EXPECT_EQ(b.pixel(3, 3).a, 0);  // not yet copied back
    c.flush();
    EXPECT_EQ(b.pixel(3, 3), (Bitmap::RGBA{255, 0, 0, 255}));
    c.fillRect({5, 1, 1, 1}, Color::rgb(0, 0, 255));
  }
  EXPECT_EQ(b.pixel(1, 1).a, 0);
  EXPECT_EQ(b.pixel(2, 2), (Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(b.pixel(7, 2).a, 0);
  EXPECT_EQ(b.pixel(10, 2), (Bitmap::RGBA{0, 0, 255, 255}));
}

TEST(GraphicsCanvas, DrawsOverTheTargetsExistingPixels) {
  Bitmap b(4, 4);
  b.setPixel(0, 0, {10, 20, 30, 255});
  b.setPixel(3, 3, {200, 100, 0, 128});
  {
    Canvas c(b, 1);
    c.fillRect({1, 1, 1, 1}, kCanvasBlue);
  }
  EXPECT_EQ(b.pixel(0, 0), (Bitmap::RGBA{10, 20, 30, 255}));
  EXPECT_EQ(b.pixel(3, 3).a, 128);
  EXPECT_NEAR(b.pixel(3, 3).r, 200, 1);
}

// The target's pixels are taken in before the first draw and given back only when something was
// drawn since: each case works on a 4 x 4 target whose pixel (0, 0) is set beforehand, and
// `outside` writes pixel (3, 3) behind the canvas's back after its last flush.
TEST(GraphicsCanvas, TakesInAndGivesBackTheTargetOnlyWhenItMatters) {
  const Bitmap::RGBA before{10, 20, 30, 255};
  const Bitmap::RGBA written{1, 2, 3, 255};
  const Bitmap::RGBA blue{28, 176, 246, 255};
  struct Case {
    std::string name;
    std::function<void(Canvas&, Bitmap&)> use;
    Bitmap::RGBA at00;
    Bitmap::RGBA at33;
  };
  const auto outside = [&](Bitmap& b) { b.setPixel(3, 3, written); };
  const std::vector<Case> cases = {
      {"nothing drawn", [&](Canvas&, Bitmap& b) { outside(b); }, before, written},
      {"flushed, then nothing drawn",
       [&](Canvas& c, Bitmap& b) {
         c.fillRect({1, 1, 1, 1}, kCanvasBlue);
         c.flush();
         outside(b);
       },
       before, written},
      {"drawn again after the flush",
       [&](Canvas& c, Bitmap& b) {
         c.fillRect({1, 1, 1, 1}, kCanvasBlue);
         c.flush();
         outside(b);
         c.fillRect({1, 2, 1, 1}, kCanvasBlue);
       },
       before,
       {0, 0, 0, 0}},
      {"first drawn after a write behind its back",
       [&](Canvas& c, Bitmap& b) {
         outside(b);
         c.fillRect({1, 1, 1, 1}, kCanvasBlue);
       },
       before, written},
      {"cleared first", [&](Canvas& c, Bitmap&) { c.clear(kCanvasBlue); }, blue, blue},
      {"clipped, then cleared",
       [&](Canvas& c, Bitmap&) {
         c.clipRect({2, 2, 2, 2});
         c.clear(kCanvasBlue);
       },
       before, blue},
      {"cleared in a layer",
       [&](Canvas& c, Bitmap&) {
         c.beginTransparencyLayer(1);
         c.clipRect({2, 2, 2, 2});
         c.clear(kCanvasBlue);
         c.endTransparencyLayer();
       },
       before, blue},
      {"drawn, then cleared",
       [&](Canvas& c, Bitmap&) {
         c.fillRect({3, 3, 1, 1}, kCanvasRed);
         c.clear(kCanvasBlue);
       },
       blue, blue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b(4, 4);
    b.setPixel(0, 0, before);
    {
      Canvas canvas(b, 1);
      c.use(canvas, b);
    }
    EXPECT_EQ(b.pixel(0, 0), c.at00);
    EXPECT_EQ(b.pixel(3, 3), c.at33);
  }
}

// Converted images are kept between canvases by the bitmap they came from: a new image whose
// bitmap takes a freed one's memory must never draw the old pixels.
TEST(GraphicsCanvas, AnImageMadeWhereAnotherWasDrawsItsOwnPixels) {
  Bitmap target(2, 2);
  for (int i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    Bitmap pixels(2, 2);
    const Bitmap::RGBA colour{static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i), 7, 255};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) pixels.setPixel(x, y, colour);
    {
      const Image image(std::move(pixels));
      Canvas c(target, 1);
      c.drawImage(image, {0, 0, 2, 2}, ContentMode::ScaleToFill, Interpolation::None);
    }
    ASSERT_EQ(target.pixel(1, 1), colour);
  }
}

TEST(GraphicsCanvas, TransformsStackAndRestore) {
  Bitmap b(100, 100);
  Canvas c(b, 2);
  EXPECT_TRUE(c.currentTransform().isIdentity());
  c.save();
  c.translate(10, 5);
  c.scaleBy(2, 3);
  const AffineTransform t = c.currentTransform();
  EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 8}));
  c.rotate(std::numbers::pi / 2);
  const Point p = c.currentTransform().apply(Point{1, 0});
  EXPECT_NEAR(p.x, 10, 1e-9);
  EXPECT_NEAR(p.y, 8, 1e-9);
  c.restore();
  EXPECT_TRUE(c.currentTransform().isIdentity());
  c.concat(AffineTransform::translation(3, 4));
  EXPECT_EQ(c.currentTransform(), AffineTransform::translation(3, 4));
  c.restore();  // unbalanced: ignored
  EXPECT_EQ(c.currentTransform(), AffineTransform::translation(3, 4));
  // A degenerate scale draws nothing instead of breaking the canvas.
  c.save();
  c.scaleBy(0, 1);
  c.fillRect({0, 0, 50, 50}, kCanvasRed);
  c.restore();
  c.fillRect({0, 0, 1, 1}, kCanvasGreen);
  c.flush();
  EXPECT_EQ(b.pixel(7, 9), (Bitmap::RGBA{88, 204, 2, 255}));
  EXPECT_EQ(b.pixel(40, 40).a, 0);
}

TEST(GraphicsCanvas, RoundedRectsGolden) {
  const Bitmap b = render(100, 70, [](Canvas& c) {
    // Left: circular corners; right: continuous corners of the same radius, both stroked.
    c.fillPath(Path::roundedRect({4, 4, 44, 44}, 14, CornerCurve::Circular), kCanvasBlue);
    c.fillPath(Path::roundedRect({52, 4, 44, 44}, 14, CornerCurve::Continuous), kCanvasBlue);
    StrokeStyle line;
    line.width = 1;
    c.strokePath(Path::roundedRect({4, 4, 44, 44}, 14, CornerCurve::Continuous), kCanvasRed, line);
    c.strokePath(Path::roundedRect({52, 4, 44, 44}, 14, CornerCurve::Circular), kCanvasRed, line);
    // A continuous capsule and a panel with only its top corners rounded.
    c.fillPath(Path::roundedRect({4, 52, 44, 14}, 100, CornerCurve::Continuous), kCanvasGreen);
    Path panel;
    panel.addRoundedRect({52, 52, 44, 16}, 8, 8, 0, 0, CornerCurve::Continuous);
    c.fillPath(panel, kInk);
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_rounded_rects"));
}

TEST(GraphicsCanvas, ContinuousCornersBendEarlierThanCircularOnes) {
  // On the corner's diagonal the circle of radius 40 passes 11.7 pixels in from each edge, the
  // continuous corner 10: pixel (10, 10) lies between the two.
  const auto cornerPixel = [](CornerCurve curve) {
    Bitmap b(200, 200);
    {
      Canvas c(b, 1);
      c.fillPath(Path::roundedRect({0, 0, 200, 200}, 40, curve), Color::black());
    }
    return b.pixel(10, 10).a;
  };
  EXPECT_LT(cornerPixel(CornerCurve::Circular), 16);
  EXPECT_GT(cornerPixel(CornerCurve::Continuous), 200);
}

TEST(GraphicsCanvas, StrokesGolden) {
  const Bitmap b = render(80, 60, [](Canvas& c) {
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    for (int i = 0; i < 3; ++i) {
      StrokeStyle s;
      s.width = 5;
      s.cap = caps[i];
      Path p;
      p.moveTo({10, 8 + 10.0 * i});
      p.lineTo({40, 8 + 10.0 * i});
      c.strokePath(p, kInk, s);
    }
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    for (int i = 0; i < 3; ++i) {
      StrokeStyle s;
      s.width = 4;
      s.join = joins[i];
      Path p;
      p.moveTo({50 + 9.0 * i, 22});
      p.lineTo({54 + 9.0 * i, 6});
      p.lineTo({58 + 9.0 * i, 22});
      c.strokePath(p, kCanvasBlue, s);
    }
    StrokeStyle dashed;
    dashed.width = 2;
    dashed.dashes = {6, 3, 1, 3};
    dashed.dashPhase = 2;
    c.strokePath(Path::roundedRect({8, 38, 64, 16}, 8, CornerCurve::Continuous), kCanvasRed, dashed);
    StrokeStyle bad = dashed;
    bad.dashes = {-1, 0};  // refused: drawn solid
    Path under;
    under.moveTo({8, 58});
    under.lineTo({72, 58});
    c.strokePath(under, kCanvasGreen, bad);
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_strokes"));
  EXPECT_EQ(at(b, 8.5, 8.2).r, 255);  // butt: nothing before the start
  EXPECT_EQ(at(b, 8.5, 18.2).r, 75);  // round cap reaches back
  EXPECT_EQ(at(b, 8.5, 28.2).r, 75);  // square cap too
  EXPECT_EQ(at(b, 30.2, 58).g, 204);  // invalid dashes: a solid line
}

TEST(GraphicsCanvas, EvenOddFillGolden) {
  const auto star = [](Point c, double r) {
    Path p;
    for (int i = 0; i < 5; ++i) {
      const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
      const Point q{c.x + r * std::cos(a), c.y + r * std::sin(a)};
      if (i == 0)
        p.moveTo(q);
      else
        p.lineTo(q);
    }
    p.close();
    return p;
  };
  const Bitmap b = render(80, 40, [&](Canvas& c) {
    c.fillPath(star({20, 21}, 18), kInk, false);
    c.fillPath(star({60, 21}, 18), kInk, true);
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_even_odd"));
  EXPECT_EQ(at(b, 20, 22).r, 75);   // non-zero: the centre is filled
  EXPECT_EQ(at(b, 60, 22).r, 255);  // even-odd: the centre is a hole
}

TEST(GraphicsCanvas, GradientsGolden) {
  const Bitmap b = render(80, 40, [](Canvas& c) {
    Gradient linear;
    linear.start = {4, 0};
    linear.end = {36, 0};
    linear.stops = {{0, kCanvasBlue}, {0.5, Color::whiteColor()}, {1, kCanvasRed}};
    c.fillPath(Path::roundedRect({4, 4, 32, 32}, 6, CornerCurve::Continuous), linear);
    Gradient radial;
    radial.kind = Gradient::Kind::Radial;
    radial.start = {60, 20};
    radial.startRadius = 2;
    radial.endRadius = 16;
    radial.stops = {{0, kCanvasGreen}, {1, kCanvasGreen.withAlpha(0)}};
    c.fillPath(Path::ellipse({44, 4, 32, 32}), radial);
    StrokeStyle s;
    s.width = 2;
    c.strokePath(Path::ellipse({44, 4, 32, 32}), linear, s);
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_gradients"));
  EXPECT_GT(at(b, 5, 20).b, 200);
  EXPECT_GT(at(b, 35, 20).r, 200);
  EXPECT_EQ(at(b, 60, 20).g, 204);
}

TEST(GraphicsCanvas, ShadowsGolden) {
  const Bitmap b = render(100, 50, [](Canvas& c) {
    // A hard shadow (no blur) as the kit's cards use, and a soft one.
    c.save();
    c.setShadow({{0, 3}, 0, Color::rgb(229, 229, 229)});
    c.fillPath(Path::roundedRect({6, 6, 38, 34}, 10, CornerCurve::Continuous), Color::whiteColor());
    c.restore();
    StrokeStyle s;
    s.width = 2;
    c.strokePath(Path::roundedRect({7, 7, 36, 32}, 9, CornerCurve::Continuous), Color::rgb(229, 229, 229), s);
    c.save();
    c.setShadow({{2, 4}, 6, Color::black().withAlpha(0.5)});
    c.fillPath(Path::ellipse({58, 6, 32, 32}), kCanvasBlue);
    c.restore();
    c.fillRect({0, 46, 4, 4}, kInk);  // drawn after restore: casts no shadow
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_shadows"));
  EXPECT_EQ(at(b, 25, 41.5).r, 229);  // the hard shadow's edge below the card
  EXPECT_LT(at(b, 75, 41).r, 250);    // the soft shadow reaches below the disc
  EXPECT_GT(at(b, 75, 46.5).r, at(b, 75, 41).r);
}

// A square hidden by the clip, or lying past the canvas's top edge, casts its shadow into view,
// drawn alone or in a layer (a view's shadow is cast from a layer of the view).
TEST(GraphicsCanvas, ShadowOfAShapeOutsideTheClipStillShows) {
  struct Case {
    const char* name;
    double top;  // of the square; its shadow falls 20 lower
    bool clipped;
    bool layer;
  };
  const Case cases[] = {
      {"ClippedAway", 5, true, false},
      {"ClippedAwayInALayer", 5, true, true},
      {"AboveTheCanvasInALayer", -15, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Bitmap b(40, 40);
    {
      Canvas c(b, 1);
      if (k.clipped) c.clipRect({0, 20, 40, 20});
      c.setShadow({{0, 20}, 0, Color::black()});
      if (k.layer) c.beginTransparencyLayer(1);
      c.fillRect({10, k.top, 10, 10}, kCanvasRed);
      if (k.layer) c.endTransparencyLayer();
    }
    if (k.clipped) {
      EXPECT_EQ(b.pixel(15, 10).a, 0);
    }
    const int shadowRow = static_cast<int>(k.top) + 25;
    EXPECT_EQ(b.pixel(15, shadowRow), (Bitmap::RGBA{0, 0, 0, 255}));
    EXPECT_EQ(b.pixel(30, shadowRow).a, 0);
  }
}

Bitmap checker(int n) {
  Bitmap b(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      b.setPixel(x, y, (x + y) % 2 ? Bitmap::RGBA{252, 72, 72, 255} : Bitmap::RGBA{28, 176, 246, 255});
  return b;
}

TEST(GraphicsCanvas, NearestNeighbourScalingKeepsPixelArtCrisp) {
  const Image art(checker(4));
  const Bitmap b = render(80, 40, [&](Canvas& c) {
    c.drawImage(art, {0, 0, 40, 40}, ContentMode::ScaleToFill, Interpolation::None);
    c.drawImage(art, {40, 0, 40, 40}, ContentMode::ScaleToFill, Interpolation::High);
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_nearest"));
  // Every device pixel of the nearest-neighbour half is one of the two art colours.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const auto p = b.pixel(x, y);
      ASSERT_TRUE(p == (Bitmap::RGBA{252, 72, 72, 255}) || p == (Bitmap::RGBA{28, 176, 246, 255})) << x << "," << y;
    }
  // The smoothed half blends colours across cell edges.
  const auto blended = at(b, 50, 10);
  EXPECT_TRUE(blended.r != 252 && blended.r != 28);
}

TEST(GraphicsCanvas, TemplateTintAndContentModesGolden) {
  Bitmap mark(8, 4);  // an opaque left half, a half-transparent right half
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) mark.setPixel(x, y, {200, 30, 30, static_cast<std::uint8_t>(x < 4 ? 255 : 128)});
  const Image original(mark, 1);
  const Image templ = original.withRenderingMode(RenderingMode::Template);
  const Bitmap b = render(80, 60, [&](Canvas& c) {
    c.fillRect({0, 0, 40, 20}, Color::white(0.9));
    c.drawImage(templ, {0, 0, 40, 20}, ContentMode::AspectFit, Interpolation::None, kCanvasBlue);
    c.drawImage(original, {40, 0, 40, 20}, ContentMode::AspectFit, Interpolation::None, kCanvasBlue);  // not a template
    c.fillRect({0, 20, 40, 20}, Color::white(0.9));
    c.drawImage(templ, {0, 20, 40, 20}, ContentMode::AspectFill, Interpolation::None, kCanvasGreen);
    c.drawImage(original, {40, 20, 40, 20}, ContentMode::Center, Interpolation::None);
    c.drawImage(templ, {0, 40, 80, 20}, ContentMode::ScaleToFill, Interpolation::None, kInk);
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_template_tint"));
  EXPECT_EQ(at(b, 10, 10), (Bitmap::RGBA{28, 176, 246, 255}));   // aspect fit: 40 × 20 exactly
  EXPECT_EQ(at(b, 50, 10), (Bitmap::RGBA{200, 30, 30, 255}));    // original colours kept
  EXPECT_EQ(at(b, 2, 22), (Bitmap::RGBA{88, 204, 2, 255}));      // aspect fill covers the box
  EXPECT_EQ(at(b, 45, 30), (Bitmap::RGBA{255, 255, 255, 255}));  // centre: 8 × 4 in the middle only
  EXPECT_EQ(at(b, 59, 30), (Bitmap::RGBA{200, 30, 30, 255}));
}

// An image drawn with alpha must look as the same image drawn inside a transparency layer of that
// alpha (what callers did before they could pass it): plain and tinted, fitted and filled,
// turned, and at the edges of the range.
TEST(GraphicsCanvas, ImageAlphaMatchesATransparencyLayer) {
  Bitmap mark(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) mark.setPixel(x, y, {200, 30, 30, static_cast<std::uint8_t>(x < 4 ? 255 : 128)});
  const Image original(mark, 1);
  const Image templ = original.withRenderingMode(RenderingMode::Template);
  struct AlphaCase {
    const char* name;
    const Image* image;
    std::optional<Color> tint;
    ContentMode mode;
    double alpha;
    double layerAlpha;  // the transparency layer's equivalent
  };
  const AlphaCase cases[] = {
      {"plain, stretched", &original, std::nullopt, ContentMode::ScaleToFill, 0.35, 0.35},
      {"template tinted", &templ, kCanvasBlue, ContentMode::AspectFit, 0.6, 0.6},
      {"template with a translucent tint", &templ, Color::rgb(88, 204, 2).withAlpha(0.5), ContentMode::ScaleToFill, 0.5,
       0.5},
      {"aspect fill, clipped", &original, std::nullopt, ContentMode::AspectFill, 0.8, 0.8},
      {"opaque", &original, std::nullopt, ContentMode::Center, 1, 1},
      {"above one is opaque", &original, std::nullopt, ContentMode::ScaleToFill, 3, 1},
      {"not finite is opaque", &original, std::nullopt, ContentMode::ScaleToFill, std::nan(""), 1},
      {"zero draws nothing", &original, std::nullopt, ContentMode::ScaleToFill, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto scene = [&](Canvas& canvas, bool layered) {
      canvas.fillRect({0, 0, 40, 40}, kCanvasGreen.withAlpha(0.5));
      canvas.translate(20, 20);
      canvas.rotate(0.4);
      if (layered) {
        canvas.beginTransparencyLayer(c.layerAlpha);
        canvas.drawImage(*c.image, {-15, -10, 30, 20}, c.mode, Interpolation::High, c.tint);
        canvas.endTransparencyLayer();
      } else {
        canvas.drawImage(*c.image, {-15, -10, 30, 20}, c.mode, Interpolation::High, c.tint, c.alpha);
      }
    };
    const Bitmap direct = render(40, 40, [&](Canvas& canvas) { scene(canvas, false); });
    const Bitmap layered = render(40, 40, [&](Canvas& canvas) { scene(canvas, true); });
    int worst = 0;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x) {
        const auto a = direct.pixel(x, y), b = layered.pixel(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      }
    // The layer rounds to 8 bits once more than the direct draw (at the clip's partly covered
    // edge pixels): two steps at most.
    EXPECT_LE(worst, 2);
  }
}

// A layer told what its drawing covers is made that big, not the whole clip's size: what it
// composes is the same, under a transform or a shadow too, the draws after it are not held to
// its bounds, and a draw inside it outside those bounds is dropped.
TEST(GraphicsCanvas, ALayerBoundedByItsDrawingComposesAsAWholeClipLayer) {
  TextStyle style;
  style.font = Font::system(14, FontWeight::Bold);
  const TextLayout label("Tap", style, 100, 100);
  const struct {
    const char* name;
    std::function<void(Canvas&)> setUp;
    std::function<void(Canvas&)> draw;
    Rect covers;
  } cases[] = {
      {"a fill",
       [](Canvas&) {},
       [](Canvas& c) {
         c.fillRect({10, 10, 12, 8}, kCanvasRed);
       },
       {10, 10, 12, 8}},
      {"a label, turned",
       [](Canvas& c) {
         c.translate(20, 20);
         c.rotate(0.4);
       },
       [&](Canvas& c) {
         c.drawText(label, {-10, -8});
       },
       Canvas::textBounds(label, {-10, -8})},
      {"a fill under a shadow",
       [](Canvas& c) {
         c.setShadow({{0, 12}, 2, Color::black()});
       },
       [](Canvas& c) {
         c.fillRect({10, 6, 12, 8}, kCanvasRed);
       },
       {10, 6, 12, 8}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto scene = [&](Canvas& c, std::optional<Rect> covers) {
      c.fillRect({0, 0, 40, 40}, kCanvasGreen.withAlpha(0.5));
      k.setUp(c);
      c.beginTransparencyLayer(0.6, covers);
      k.draw(c);
      c.endTransparencyLayer();
      // What follows the layer is not held to its bounds.
      c.fillRect({-20, 24, 80, 6}, kCanvasBlue);
    };
    const Bitmap whole = render(40, 40, [&](Canvas& c) { scene(c, std::nullopt); });
    const Bitmap bounded = render(40, 40, [&](Canvas& c) { scene(c, k.covers); });
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        if (!(whole.pixel(x, y) == bounded.pixel(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
  }
  const Bitmap cut = render(40, 40, [](Canvas& c) {
    c.beginTransparencyLayer(0.6, Rect{10, 10, 10, 10});
    c.fillRect({0, 0, 40, 40}, kCanvasRed);
    c.endTransparencyLayer();
  });
  EXPECT_EQ(at(cut, 5, 5), (Bitmap::RGBA{255, 255, 255, 255})) << "outside the bounds: dropped";
  EXPECT_LT(at(cut, 15, 15).g, 200) << "inside: drawn";
}

TEST(GraphicsCanvas, NineSliceKeepsCapsAndStretchesTheMiddle) {
  Bitmap frame(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool edge = x < 2 || x > 3 || y < 2 || y > 3;
      frame.setPixel(x, y, edge ? Bitmap::RGBA{75, 75, 75, 255} : Bitmap::RGBA{255, 255, 0, 255});
    }
  const Image image(frame, 2);  // 3 × 3 points, caps of 1 point
  Bitmap b(80, 40);
  {
    Canvas c(b, 2);
    c.drawImageNineSlice(image, {0, 0, 40, 20}, {1, 1, 1, 1});
  }
  EXPECT_EQ(b.pixel(0, 20), (Bitmap::RGBA{75, 75, 75, 255}));
  EXPECT_EQ(b.pixel(40, 1), (Bitmap::RGBA{75, 75, 75, 255}));    // top cap stays 1 point high
  EXPECT_EQ(b.pixel(40, 20), (Bitmap::RGBA{255, 255, 0, 255}));  // the middle stretched
  EXPECT_EQ(b.pixel(78, 20), (Bitmap::RGBA{75, 75, 75, 255}));
  EXPECT_EQ(b.pixel(40, 38), (Bitmap::RGBA{75, 75, 75, 255}));
}

TEST(GraphicsCanvas, ClipsMasksAndLayersGolden) {
  Bitmap ramp(16, 1);  // alpha from 0 on the left to 255 on the right
  for (int x = 0; x < 16; ++x) ramp.setPixel(x, 0, {0, 0, 0, static_cast<std::uint8_t>(x * 17)});
  const Bitmap b = render(120, 40, [&](Canvas& c) {
    c.save();
    c.clipPath(Path::ellipse({4, 4, 32, 32}));
    c.fillRect({0, 0, 40, 40}, kCanvasBlue);
    c.restore();

    c.save();
    Path ring;
    ring.addEllipse({44, 4, 32, 32});
    ring.addEllipse({52, 12, 16, 16});
    c.clipPath(ring, true);
    c.fillRect({40, 0, 40, 40}, kCanvasGreen);
    c.restore();

    c.save();
    c.clipToMask(ramp, {84, 4, 32, 32});
    c.fillRect({80, 0, 40, 40}, kCanvasRed);
    c.restore();
    // A layer at half opacity: the overlap of its two squares is not darker than the rest.
    c.beginTransparencyLayer(0.5);
    c.fillRect({84, 24, 12, 12}, kInk);
    c.fillRect({90, 28, 12, 12}, kInk);
    c.endTransparencyLayer();
  });
  EXPECT_TRUE(matchesGolden(b, "graphics_clips"));
  EXPECT_EQ(at(b, 20, 20).b, 246);
  EXPECT_EQ(at(b, 2, 2).b, 255);    // outside the clip circle
  EXPECT_EQ(at(b, 60, 20).g, 255);  // the even-odd hole
  EXPECT_EQ(at(b, 60, 7).g, 204);
  EXPECT_GT(at(b, 86, 10).g, at(b, 114, 10).g);  // the mask fades in to the right
  EXPECT_EQ(at(b, 94, 34), at(b, 94, 26));       // overlap equals single coverage
}

// A mask stretched over part of the canvas gives the picture that the same mask, padded with
// transparent pixels to the whole canvas, gives: its pixels are held only where it lies, and
// nothing drawn under it may be lost at its edges or land displaced, nested, clipped, at the
// canvas's edge, around a layer or under a shadow. The masks lie on whole device pixels, one
// mask pixel a device pixel, so that both ways sample the same values.
TEST(GraphicsCanvas, AMaskOverPartOfTheCanvasGivesThePictureOfOneOverAllOfIt) {
  constexpr int kWidth = 64, kHeight = 48;
  constexpr double kScale = 2;
  struct PixelRect {
    int x, y, width, height;
  };
  struct Case {
    const char* name;
    std::vector<PixelRect> masks;             // device pixels, applied in turn (nested)
    std::optional<Rect> clip = std::nullopt;  // points
    enum class Layer { None, AroundTheMasked, InsideTheMasks } layer = Layer::None;
    bool shadow = false;
    bool showsNothing = false;  // masks that share no pixel
  };
  const std::vector<Case> cases = {
      {.name = "one mask", .masks = {{10, 6, 30, 20}}},
      {.name = "nested, overlapping", .masks = {{4, 4, 40, 30}, {20, 14, 40, 30}}},
      {.name = "nested, apart", .masks = {{2, 2, 10, 10}, {30, 20, 10, 10}}, .showsNothing = true},
      {.name = "cut by a clip", .masks = {{6, 6, 40, 30}}, .clip = Rect{10, 5, 8, 20}},
      {.name = "over the canvas's edge", .masks = {{40, 30, 40, 30}}},
      {.name = "around a layer", .masks = {{8, 8, 36, 26}}, .layer = Case::Layer::AroundTheMasked},
      {.name = "inside a layer", .masks = {{8, 8, 36, 26}}, .layer = Case::Layer::InsideTheMasks},
      {.name = "under a shadow", .masks = {{12, 2, 30, 40}}, .shadow = true},
  };
  // Alpha varying across the mask, from its own corner.
  const auto maskAlpha = [](int x, int y) { return static_cast<std::uint8_t>((x * 37 + y * 11 + 40) % 256); };
  const auto draw = [&](const Case& test, bool padded) {
    Bitmap b(kWidth, kHeight);
    Canvas c(b, kScale);
    c.clear(Color::whiteColor());
    if (test.clip) c.clipRect(*test.clip);
    const auto masks = [&] {
      for (const auto& m : test.masks) {
        Bitmap pixels(padded ? kWidth : m.width, padded ? kHeight : m.height);
        for (int y = 0; y < m.height; ++y)
          for (int x = 0; x < m.width; ++x) {
            const int px = padded ? m.x + x : x, py = padded ? m.y + y : y;
            if (px < pixels.width() && py < pixels.height()) pixels.setPixel(px, py, {0, 0, 0, maskAlpha(x, y)});
          }
        c.clipToMask(pixels, padded ? Rect{0, 0, kWidth / kScale, kHeight / kScale}
                                    : Rect{m.x / kScale, m.y / kScale, m.width / kScale, m.height / kScale});
      }
    };
    if (test.layer == Case::Layer::AroundTheMasked) masks();
    if (test.layer != Case::Layer::None) c.beginTransparencyLayer(0.6);
    if (test.layer != Case::Layer::AroundTheMasked) masks();
    if (test.shadow) c.setShadow({{2, 3}, 2, Color::black().withAlpha(0.5)});
    c.fillPath(Path::ellipse({3.3, 2.7, 24, 19}), kCanvasBlue);
    c.fillRect({14.25, 9.5, 17, 12}, kCanvasRed.withAlpha(0.7));
    if (test.layer != Case::Layer::None) c.endTransparencyLayer();
    c.flush();
    return b;
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Bitmap bounded = draw(test, false), whole = draw(test, true);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!(bounded.pixel(x, y) == whole.pixel(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
    // Something was drawn through the mask (the comparison is not one of two blank pictures),
    // unless the masks share no pixel.
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!(bounded.pixel(x, y) == (Bitmap::RGBA{255, 255, 255, 255}))) ++drawn;
    EXPECT_EQ(drawn == 0, test.showsNothing);
  }
}

TEST(GraphicsCanvas, LayersAndMasksComposeWithShadow) {
  Bitmap b(40, 40);
  {
    Canvas c(b, 1);
    c.setShadow({{0, 10}, 0, Color::black()});
    c.beginTransparencyLayer(1);
    c.fillRect({5, 5, 10, 10}, kCanvasRed);
    c.fillRect({10, 5, 10, 10}, kCanvasRed);  // one shadow for the layer, under both squares
    c.save();                                 // left open: ended with the layer
    c.endTransparencyLayer();
    c.restore();  // unbalanced after the layer: ignored
  }
  EXPECT_EQ(b.pixel(7, 20), (Bitmap::RGBA{0, 0, 0, 255}));
  EXPECT_EQ(b.pixel(7, 10), (Bitmap::RGBA{252, 72, 72, 255}));
  EXPECT_EQ(b.pixel(25, 20).a, 0);
}

TEST(GraphicsCanvas, BlurSpreadsAndKeepsTotalCoverage) {
  Bitmap b(41, 41);
  for (int y = 15; y < 26; ++y)
    for (int x = 15; x < 26; ++x) b.setPixel(x, y, {255, 255, 255, 255});
  Canvas::blur(b, 8);
  EXPECT_GT(b.pixel(20, 20).a, 100);
  EXPECT_LT(b.pixel(20, 20).a, 255);
  EXPECT_GT(b.pixel(11, 20).a, 0);
  EXPECT_EQ(b.pixel(0, 0).a, 0);
  long total = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) total += b.pixel(x, y).a;
  EXPECT_NEAR(total, 121 * 255, 121 * 255 * 0.03);
  Bitmap untouched = b;
  Canvas::blur(untouched, 0);
  EXPECT_EQ(untouched.pixel(20, 20), b.pixel(20, 20));
}

// A picture large enough to be blurred by several threads gives, around what it holds, the
// pixels a small one holding the same gives, blurred by one: the bands and strips they share meet
// inside the pattern, where a seam would show.
TEST(GraphicsCanvas, ALargeBlurSharedAmongThreadsGivesThePixelsOfOneThread) {
  constexpr int kSmall = 160, kLarge = 800, kAt = 320;
  Bitmap small(kSmall, kSmall), large(kLarge, kLarge);
  unsigned seed = 12345;
  for (int y = 40; y < kSmall - 40; ++y)
    for (int x = 40; x < kSmall - 40; ++x) {
      seed = seed * 1103515245 + 12345;
      const Bitmap::RGBA p{static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                           static_cast<std::uint8_t>(seed >> 8), static_cast<std::uint8_t>((seed >> 4) | 0x0F)};
      small.setPixel(x, y, p);
      large.setPixel(kAt + x, kAt + y, p);
    }
  Canvas::blur(small, 8);
  Canvas::blur(large, 8);
  int differing = 0;
  for (int y = 0; y < kSmall; ++y)
    for (int x = 0; x < kSmall; ++x)
      if (!(small.pixel(x, y) == large.pixel(kAt + x, kAt + y))) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(large.pixel(10, 10).a, 0);
  EXPECT_GT(small.pixel(80, 80).a, 0);
}

TEST(GraphicsCanvas, SystemSymbolsGolden) {
  const auto names = systemSymbolNames();
  const int columns = 8;
  const int rows = static_cast<int>((names.size() + columns - 1) / columns);
  const Bitmap b = render(
      columns * 24, rows * 24,
      [&](Canvas& c) {
        for (std::size_t i = 0; i < names.size(); ++i) {
          const double x = static_cast<double>(i % columns) * 24, y = static_cast<double>(i / columns) * 24;
          drawSystemSymbol(c, names[i], {x + 2, y + 2, 20, 20}, kInk, FontWeight::Semibold);
        }
      },
      1);
  EXPECT_TRUE(matchesGolden(b, "graphics_system_symbols"));
}

}  // namespace
}  // namespace platform::ui
