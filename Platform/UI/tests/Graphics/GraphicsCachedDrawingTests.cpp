// Kept drawings: composed where they were recorded they give the picture drawing again gives;
// they refuse a placement they were not recorded for; they keep only the rows with something in
// them; a clear beneath them is painted only where it shows.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace platform::ui {
namespace {

// A few shapes with soft edges over a part of a 100 x 160 point canvas.
void paintCachedScene(Canvas& c) {
  c.fillPath(Path::roundedRect({10, 10, 60, 30}, 8), Color::rgb(200, 40, 40));
  c.fillPath(Path::ellipse({40, 20, 40, 40}), Color::rgb(20, 90, 220).withAlpha(0.6));
  StrokeStyle line;
  line.width = 3;
  c.strokePath(Path::rect({15.3, 120.7, 50, 20}), Color::rgb(10, 160, 60), line);
}

int largestCachedDrawingDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(a.width()) * a.height() * 4; ++i)
    worst = std::max(worst, std::abs(int{a.data()[i]} - int{b.data()[i]}));
  return worst;
}

// The scene drawn directly over a grey background, with `place` applied first.
Bitmap drawnCachedScene(double scale, const std::function<void(Canvas&)>& place) {
  Bitmap out(static_cast<int>(100 * scale), static_cast<int>(160 * scale));
  Canvas c(out, scale);
  c.clear(Color::rgb(128, 128, 128));
  place(c);
  paintCachedScene(c);
  return out;
}

TEST(GraphicsCachedDrawing, ComposesThePictureDrawingGivesWhereverItFits) {
  struct Case {
    const char* name;
    double scale;
    std::function<void(Canvas&)> place;
  };
  const Case cases[] = {
      {"AsRecorded", 2, [](Canvas&) {}},
      {"MovedByWholePixels", 2, [](Canvas& c) { c.translate(1.5, -3); }},
      {"ScaledAlike", 3, [](Canvas& c) { c.scaleBy(0.5, 0.5); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Recorded on a larger canvas, 20 points in from its corner, so that the recording covers
    // what the target can show after the move.
    std::shared_ptr<const CachedDrawing> kept;
    {
      Bitmap scratch(static_cast<int>(140 * k.scale), static_cast<int>(200 * k.scale));
      Canvas recorder(scratch, k.scale);
      recorder.translate(20, 20);
      if (std::string(k.name) == "ScaledAlike") recorder.scaleBy(0.5, 0.5);
      kept = recorder.record(paintCachedScene);
      ASSERT_NE(kept, nullptr);
    }
    const Bitmap direct = drawnCachedScene(k.scale, k.place);
    Bitmap composed(direct.width(), direct.height());
    {
      Canvas c(composed, k.scale);
      c.clear(Color::rgb(128, 128, 128));
      k.place(c);
      ASSERT_TRUE(c.drawCached(*kept));
    }
    EXPECT_LE(largestCachedDrawingDifference(direct, composed), 2);
  }
}

TEST(GraphicsCachedDrawing, RefusesAPlacementItWasNotRecordedFor) {
  Bitmap scratch(200, 320);
  std::shared_ptr<const CachedDrawing> kept;
  {
    Canvas recorder(scratch, 2);
    recorder.clipRect({0, 0, 100, 80});  // the lower half could not be seen
    kept = recorder.record(paintCachedScene);
  }
  ASSERT_NE(kept, nullptr);
  struct Case {
    const char* name;
    double scale;
    std::function<void(Canvas&)> place;
  };
  const Case cases[] = {
      {"AnotherScale", 3,
       [](Canvas& c) {
         c.clipRect({0, 0, 100, 80});
       }},
      {"HalfAPixelAway", 2,
       [](Canvas& c) {
         c.clipRect({0, 0, 100, 80});
         c.translate(0.25, 0);
       }},
      {"Rotated", 2,
       [](Canvas& c) {
         c.clipRect({0, 0, 100, 80});
         c.rotate(0.1);
       }},
      {"MoreToSeeThanRecorded", 2, [](Canvas&) {}},
      {"UnderAShadow", 2,
       [](Canvas& c) {
         c.clipRect({0, 0, 100, 80});
         c.setShadow({{0, 2}, 3, Color::black()});
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Bitmap target(static_cast<int>(100 * k.scale), static_cast<int>(160 * k.scale));
    Canvas c(target, k.scale);
    k.place(c);
    EXPECT_FALSE(c.drawCached(*kept));
    c.flush();
    EXPECT_EQ(target.pixel(40, 40).a, 0);  // nothing drawn
  }
  Bitmap target(200, 320);
  Canvas shadowed(target, 2);
  shadowed.setShadow({{0, 2}, 3, Color::black()});
  EXPECT_EQ(shadowed.record(paintCachedScene), nullptr);
}

// A recording cast with a shadow gives the shadow a transparency layer holding the same draws
// casts, wherever it is composed: drawings of the same size but different alpha, one after
// another and again, each get the shadow of their own (their blurred masks are reused only for
// a drawing whose alpha is the same).
TEST(GraphicsCachedDrawing, AShadowCastByARecordingFallsFromWhatItHolds) {
  constexpr double kScale = 3;
  const Shadow shadow{{0, 1}, 1.5, Color::rgb(0, 0, 0).withAlpha(0.2)};
  struct Case {
    const char* name;
    std::function<void(Canvas&)> paint;
  };
  const Case cases[] = {
      {"Knob",
       [](Canvas& c) {
         c.fillPath(Path::ellipse({12, 10, 27, 27}), Color::whiteColor());
       }},
      {"SquareOfTheKnobsSize",
       [](Canvas& c) {
         c.fillPath(Path::rect({12, 10, 27, 27}), Color::whiteColor());
       }},
      {"TranslucentKnob",
       [](Canvas& c) {
         c.fillPath(Path::ellipse({12, 10, 27, 27}), Color::whiteColor().withAlpha(0.5));
       }},
      {"KnobAgain",
       [](Canvas& c) {
         c.fillPath(Path::ellipse({12, 10, 27, 27}), Color::whiteColor());
       }},
      // The knob's outline and edges, a hole inside: its shadow shows through the hole.
      {"RingOfTheKnobsSize",
       [](Canvas& c) {
         Path ring = Path::ellipse({12, 10, 27, 27});
         ring.addEllipse({20, 18, 11, 11});
         c.fillPath(ring, Color::whiteColor(), true);
       }},
  };
  const Color background = Color::rgb(242, 242, 247);
  for (const Point at : {Point{0, 0}, Point{40, 27}, Point{40, 27}, Point{7, 60}}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
      Bitmap layered(100 * kScale, 100 * kScale), composed(100 * kScale, 100 * kScale);
      {
        Canvas c(layered, kScale);
        c.clear(background);
        c.translate(at.x, at.y);
        c.setShadow(shadow);
        c.beginTransparencyLayer(1);
        k.paint(c);
        c.endTransparencyLayer();
      }
      {
        Canvas c(composed, kScale);
        c.clear(background);
        c.translate(at.x, at.y);
        const auto kept = c.record(k.paint, Rect{10, 8, 31, 31});
        ASSERT_NE(kept, nullptr);
        c.setShadow(shadow);
        ASSERT_TRUE(c.drawCachedCastingShadow(*kept));
      }
      EXPECT_LE(largestCachedDrawingDifference(layered, composed), 1);
    }
  }
}

// A recording whose drawing begins with an opaque fill of all it covers (a screen's background,
// recorded with the screen) holds that fill: composed, it gives the picture drawing gives.
TEST(GraphicsCachedDrawing, ARecordingCoveredByABackgroundHoldsTheBackground) {
  const auto paint = [](Canvas& c) {
    c.fillRect({-10, -10, 200, 200}, Color::rgb(242, 242, 247));
    paintCachedScene(c);
  };
  const Bitmap direct = drawnCachedScene(2, [](Canvas& c) {
    c.fillRect({-10, -10, 200, 200}, Color::rgb(242, 242, 247));
  });
  Bitmap composed(direct.width(), direct.height());
  {
    Canvas c(composed, 2);
    c.clear(Color::rgb(128, 128, 128));
    const auto kept = c.record(paint);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(c.drawCached(*kept));
  }
  EXPECT_LE(largestCachedDrawingDifference(direct, composed), 2);
}

// Recorded under a clip that hides the scene's lower part, with the scene's extent: the
// recording holds the hidden part too, so it composes once that part comes into view, moved
// there by the canvas or by what it shows; a scene that spills past the extent given is
// recorded as seen only.
TEST(GraphicsCachedDrawing, AWholeRecordingComposesWhatWasHiddenWhenRecorded) {
  const Rect sceneExtent{8, 8, 80, 140};
  std::shared_ptr<const CachedDrawing> kept;
  {
    Bitmap scratch(200, 320);
    Canvas recorder(scratch, 2);
    recorder.clipRect({0, 0, 100, 60});
    kept = recorder.record(paintCachedScene, sceneExtent);
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isWhole());
  struct Case {
    const char* name;
    std::function<void(Canvas&)> place;  // before the direct drawing
    Point moved;                         // handed to drawCached instead of moving the canvas
  };
  const Case cases[] = {
      {"AsRecorded", [](Canvas&) {}, {}},
      {"CanvasMovedUp", [](Canvas& c) { c.translate(0, -12.5); }, {}},
      {"ContentMovedUp", [](Canvas& c) { c.translate(0, -12.5); }, {0, -12.5}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const Bitmap direct = drawnCachedScene(2, k.place);
    Bitmap composed(direct.width(), direct.height());
    {
      Canvas c(composed, 2);
      c.clear(Color::rgb(128, 128, 128));
      if (k.moved == Point{}) k.place(c);
      ASSERT_TRUE(c.drawCached(*kept, k.moved));
    }
    EXPECT_LE(largestCachedDrawingDifference(direct, composed), 2);
  }

  // The stroke near the bottom lies outside this extent: the recording holds only what was seen.
  Bitmap scratch(200, 320);
  Canvas recorder(scratch, 2);
  recorder.clipRect({0, 0, 100, 60});
  const auto spilled = recorder.record(paintCachedScene, Rect{8, 8, 80, 115});
  ASSERT_NE(spilled, nullptr);
  EXPECT_FALSE(spilled->isWhole());
  Bitmap target(200, 320);
  Canvas c(target, 2);
  EXPECT_FALSE(c.drawCached(*spilled));
}

TEST(GraphicsCachedDrawing, KeepsOnlyTheRowsThatHoldSomething) {
  Bitmap scratch(400, 1600);
  Canvas recorder(scratch, 1);
  const auto kept = recorder.record([](Canvas& c) {
    c.fillRect({0, 0, 400, 40}, Color::whiteColor());
    c.fillRect({100, 1500, 50, 60}, Color::whiteColor());
  });
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->byteSize(), std::size_t{400 * 40 * 4 + 50 * 60 * 4});
  const auto empty = recorder.record([](Canvas&) {});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->byteSize(), 0u);
}

// `paint` recorded whole within `extent`, on a canvas of `width` x `height` pixels at `scale`.
std::shared_ptr<const CachedDrawing> recordedWhole(int width, int height, double scale, void (*paint)(Canvas&),
                                                   const Rect& extent) {
  Bitmap scratch(width, height);
  Canvas recorder(scratch, scale);
  return recorder.record(paint, extent);
}

// A picture of 12 x 10 cells scaled up by whole pixels (most of its rows repeat the row above) on
// a card with rounded corners, an opaque badge over one corner of the picture, and a strip of rows
// each unlike the one above, over part of a 140 x 150 point canvas.
void paintScaledPicture(Canvas& c) {
  Bitmap cells(12, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      cells.setPixel(x, y,
                     {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 25),
                      static_cast<std::uint8_t>((x * 7 + y * 11) % 5 * 60), 255});
  c.fillPath(Path::roundedRect({4, 4, 128, 138}, 12), Color::rgb(240, 240, 240));
  c.drawImage(Image(std::move(cells)), {8, 8, 120, 100}, ContentMode::ScaleToFill, Interpolation::None);
  c.fillPath(Path::ellipse({14, 84, 18, 18}), Color::whiteColor());
  for (int i = 0; i < 24; ++i)
    c.fillRect({8, 112 + i * 0.5, 120, 0.5}, Color::rgb(static_cast<std::uint8_t>(i * 10), 90, 200));
}

// Composed straight onto the canvas, the rows a recording repeats are copied from the rows they
// repeat: wherever it lands, cut by the clip or not, the picture is the one drawing gives.
TEST(GraphicsCachedDrawing, ARecordingOfAPictureScaledUpComposesThePictureDrawingGives) {
  constexpr double kScale = 2;
  const auto kept = recordedWhole(280, 300, kScale, paintScaledPicture, Rect{2, 2, 132, 142});
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->isWhole());
  struct Case {
    const char* name;
    std::function<void(Canvas&)> place;  // before the picture, drawn or composed
    Point moved;                         // the picture's own move
    bool beginsCleared;                  // or over another picture, never cleared
  };
  const Case cases[] = {
      {"AsRecorded", [](Canvas&) {}, {}, true},
      {"MovedUpToTheMiddleOfACell", [](Canvas&) {}, {3, -13.5}, true},
      {"MovedDownPartlyOffTheCanvas", [](Canvas&) {}, {-6, 30}, true},
      {"UnderAClipThroughTheCells",
       [](Canvas& c) {
         c.clipRect({0, 33.5, 140, 40});
       },
       {0, -2},
       true},
      {"OverAnotherPicture", [](Canvas&) {}, {1, 7}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto drawn = [&](bool composed) {
      Bitmap out(static_cast<int>(140 * kScale), static_cast<int>(150 * kScale));
      for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
          out.setPixel(x, y, {static_cast<std::uint8_t>(x * 13), static_cast<std::uint8_t>(y * 7), 90, 255});
      Canvas c(out, kScale);
      if (k.beginsCleared) c.clear(Color::rgb(128, 128, 128));
      k.place(c);
      if (composed) {
        EXPECT_TRUE(c.drawCached(*kept, k.moved));
      } else {
        c.translate(k.moved.x, k.moved.y);
        paintScaledPicture(c);
      }
      c.flush();
      return out;
    };
    EXPECT_LE(largestCachedDrawingDifference(drawn(false), drawn(true)), 2);
  }
}

// A card: opaque with rounded corners and a translucent spot inside it, 120 x 90 points, its
// edges between pixels.
void paintOpaqueCard(Canvas& c) {
  c.fillPath(Path::roundedRect({10.3, 10.4, 120, 90}, 14), Color::rgb(230, 200, 40));
  c.fillPath(Path::ellipse({40, 30, 40, 30}), Color::rgb(20, 90, 220).withAlpha(0.5));
}

// A clear is painted only where what follows needs it: whatever is drawn after it, the picture is
// the one a clear painted at once gives, on a frame that held another picture before.
TEST(GraphicsCachedDrawing, AClearPaintedLateGivesThePictureAClearAtOnceGives) {
  constexpr double kScale = 2;
  const auto card = recordedWhole(400, 300, kScale, paintOpaqueCard, Rect{8, 8, 124, 94});
  ASSERT_NE(card, nullptr);
  const Color background = Color::rgb(250, 250, 250);
  const auto compose = [&](Point moved) { return [&, moved](Canvas& c) { ASSERT_TRUE(c.drawCached(*card, moved)); }; };
  const auto then = [](std::function<void(Canvas&)> a, std::function<void(Canvas&)> b) {
    return [a, b](Canvas& c) {
      a(c);
      b(c);
    };
  };
  const auto veil = [](Canvas& c) {
    c.fillPath(Path::ellipse({60, 50, 90, 60}), Color::rgb(200, 0, 80).withAlpha(0.4));
  };
  struct Case {
    const char* name;
    Color clear;
    std::function<void(Canvas&)> draw;
  };
  const Case cases[] = {
      {"Nothing", background, [](Canvas&) {}},
      {"KeptDrawing", background, compose({})},
      {"KeptDrawingThenABlendOverIt", background, then(compose({10, 5}), veil)},
      {"ABlendThenAKeptDrawingOverIt", background, then(veil, compose({10, 5}))},
      {"KeptDrawingPartlyOffTheFrame", background, compose({60, 40})},
      {"KeptDrawingTwiceOverlapping", background, then(compose({}), compose({15, 12}))},
      {"KeptDrawingUnderARoundedClip", background,
       [&](Canvas& c) {
         c.clipPath(Path::roundedRect({20, 20, 80, 60}, 20));
         compose({})(c);
       }},
      {"KeptDrawingInALayer", background,
       [&](Canvas& c) {
         c.beginTransparencyLayer(0.5);
         compose({})(c);
         c.endTransparencyLayer();
       }},
      {"KeptDrawingUnderAClipThenAClearThere", background,
       [&](Canvas& c) {
         compose({})(c);
         c.clipRect({30, 30, 50, 40});
         c.clear(Color::rgb(0, 120, 0).withAlpha(0.5));
       }},
      {"TranslucentClear", Color::rgb(0, 0, 255).withAlpha(0.3), then(compose({}), veil)},
      {"OpaqueRectanglesOnAndBetweenPixels", background,
       [&](Canvas& c) {
         c.fillRect({10, 20, 50, 40}, Color::rgb(90, 10, 10));
         c.fillRect({70.3, 20.6, 50, 40.2}, Color::rgb(10, 90, 10));
         c.save();
         c.translate(0.25, 60);
         c.scaleBy(1.5, 0.5);
         c.fillRect({0, 0, 60, 80}, Color::rgb(10, 10, 90));
         c.restore();
         veil(c);
       }},
      {"OpaqueRectangleUnderARoundedClip", background,
       [&](Canvas& c) {
         c.clipPath(Path::roundedRect({20, 20, 80, 60}, 20));
         c.fillRect({0, 0, 150, 120}, Color::rgb(90, 10, 10));
       }},
      {"TranslucentRectangle", background,
       [&](Canvas& c) {
         c.fillRect({10.5, 20, 50, 40}, Color::rgb(90, 10, 10).withAlpha(0.5));
       }},
      // Backgrounds over the whole canvas, stacked (a screen's, a list's over it): each replaces
      // every pixel, so each is owed as a clear is.
      {"OpaqueRectanglesOverTheWholeCanvasStacked", background,
       [&](Canvas& c) {
         compose({})(c);
         c.fillRect({-10, -10, 200, 200}, Color::rgb(242, 242, 247));
         veil(c);
         c.fillRect({0, 0, 150, 120}, Color::rgb(20, 30, 40));
         compose({10, 5})(c);
       }},
      // The clear's own colour over what is still owed (a list's background on the screen's):
      // on whole pixels and between them, over a part painted already, and moved and scaled.
      {"TheClearsOwnColourOverTheClear", background,
       [&](Canvas& c) {
         c.fillRect({10, 10, 60, 40}, background);
         c.fillRect({20.3, 60.6, 70.2, 40.7}, background);
         c.fillRect({90, 10, 30, 30}, Color::rgb(90, 10, 10));
         c.fillRect({80.5, 5.25, 50, 50}, background);
         c.save();
         c.translate(0.25, 0.5);
         c.scaleBy(1.5, 0.75);
         c.fillRect({5, 100, 40, 30}, background);
         c.restore();
         veil(c);
       }},
      {"OpaqueRectangleOverTheWholeCanvasUnderAClip", background,
       [&](Canvas& c) {
         c.clipRect({20, 20, 80, 60});
         c.fillRect({0, 0, 150, 120}, Color::rgb(90, 10, 10));
         veil(c);
       }},
      {"OpaqueRectangleOverTheWholeCanvasInALayer", background,
       [&](Canvas& c) {
         c.beginTransparencyLayer(0.5);
         c.fillRect({0, 0, 150, 120}, Color::rgb(90, 10, 10));
         c.endTransparencyLayer();
       }},
      {"OpaqueRectangleOnePixelShortOfTheCanvas", background,
       [&](Canvas& c) {
         c.fillRect({0, 0, 150, 119.5}, Color::rgb(90, 10, 10));
       }},
      {"AShadowedFillAndAStroke", background,
       [&](Canvas& c) {
         compose({})(c);
         c.save();
         c.setShadow({{0, 4}, 6, Color::black().withAlpha(0.5)});
         c.fillPath(Path::rect({90, 70, 30, 30}), Color::rgb(40, 40, 40));
         c.restore();
         StrokeStyle line;
         line.width = 3;
         c.strokePath(Path::rect({5.5, 5.5, 60, 100}), Color::rgb(10, 160, 60), line);
       }},
      // A shadow paints the clear only where it falls: offset up and left by parts of a pixel,
      // widely blurred, by the canvas's edge, with blends after it far away and over it.
      {"ShadowsFallingAwayFromTheirShapes", background,
       [&](Canvas& c) {
         c.save();
         c.setShadow({{-7.3, -5.6}, 9, Color::black().withAlpha(0.6)});
         c.fillPath(Path::ellipse({40.2, 30.7, 25, 20}), Color::rgb(240, 240, 240));
         c.setShadow({{3.5, 11.25}, 0, Color::rgb(0, 0, 200).withAlpha(0.5)});
         c.fillPath(Path::roundedRect({110.5, 95.3, 30, 20}, 6), Color::rgb(40, 40, 40));
         c.restore();
         veil(c);
         c.fillPath(Path::ellipse({2, 80, 20, 20}), Color::rgb(0, 90, 20).withAlpha(0.5));
       }},
      {"AKeptDrawingCastingAShadow", background,
       [&](Canvas& c) {
         c.fillPath(Path::ellipse({100, 5, 30, 20}), Color::rgb(0, 90, 20).withAlpha(0.5));
         c.save();
         c.setShadow({{1.5, 2.25}, 4, Color::black().withAlpha(0.4)});
         ASSERT_TRUE(c.drawCachedCastingShadow(*card));
         c.restore();
         veil(c);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto drawn = [&](bool paintedAtOnce) {
      FrameBuffer frame(300, 240);
      for (int i = 0; i < 300 * 240; ++i) frame.data()[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
      Canvas c(frame, kScale);
      c.clear(k.clear);
      if (paintedAtOnce) c.nativeContext();  // the canvas handed out: the clear is painted now
      k.draw(c);
      c.flush();
      return frame.toBitmap();
    };
    EXPECT_EQ(largestCachedDrawingDifference(drawn(true), drawn(false)), 0);
  }
}

}  // namespace
}  // namespace platform::ui
