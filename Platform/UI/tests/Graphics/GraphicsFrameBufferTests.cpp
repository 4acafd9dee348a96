#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Graphics/Text.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {
namespace {

using RGBA = Bitmap::RGBA;

// A bit of everything a screen draws: a gradient, a half-transparent layer, an image faded by
// alpha, a blurred shadow, a stroke and text, over whatever the target held.
void drawScene(Canvas& c) {
  Gradient g;
  g.stops = {{0, Color::rgb(28, 176, 246)}, {1, Color::rgb(252, 72, 72).withAlpha(0.5)}};
  g.start = {0, 0};
  g.end = {30, 20};
  c.fillPath(Path::roundedRect({2, 2, 26, 16}, 5), g);
  c.beginTransparencyLayer(0.6);
  c.fillRect({10, 6, 10, 10}, Color::rgb(88, 204, 2));
  c.fillRect({14, 10, 10, 10}, Color::rgb(88, 204, 2));
  c.endTransparencyLayer();
  Bitmap sprite(3, 3);
  for (int i = 0; i < 9; ++i)
    sprite.setPixel(i % 3, i / 3,
                    {static_cast<std::uint8_t>(i * 28), 90, 200, static_cast<std::uint8_t>(120 + i * 15)});
  c.drawImage(Image(std::move(sprite)), {20, 2, 9, 9}, ContentMode::ScaleToFill, Interpolation::None, std::nullopt,
              0.7);
  c.setShadow({{1, 2}, 2, Color::black().withAlpha(0.4)});
  StrokeStyle stroke;
  stroke.width = 1.5;
  c.strokePath(Path::ellipse({4, 8, 10, 8}), Color::rgb(75, 75, 75), stroke);
  c.clearShadow();
  TextStyle style;
  style.font = Font::system(7);
  c.drawText(TextLayout("Ab", style), {3, 3});
}

// A bitmap whose pixels differ everywhere, some translucent.
Bitmap patterned(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y,
                 {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11), 130,
                  static_cast<std::uint8_t>((x + y) % 3 == 0 ? 255 : 60 + x * 3)});
  return b;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), a.stride() * static_cast<std::size_t>(a.height())) == 0;
}

// Drawing straight into a frame buffer gives, byte for byte, the picture drawing into a bitmap
// gives, over a cleared target and over one holding a picture already (which is kept where
// nothing is drawn).
TEST(GraphicsFrameBuffer, ACanvasDrawsTheSamePixelsAsIntoABitmap) {
  struct Case {
    std::string name;
    bool clearFirst;
  };
  for (const Case& k : std::vector<Case>{{"cleared first", true}, {"over a picture", false}}) {
    SCOPED_TRACE(k.name);
    const auto paint = [&](Canvas& c) {
      if (k.clearFirst) c.clear(Color::whiteColor());
      drawScene(c);
    };
    Bitmap viaBitmap = patterned(64, 44);
    {
      Canvas c(viaBitmap, 2);
      paint(c);
    }
    FrameBuffer frame;
    frame.assign(patterned(64, 44));
    {
      Canvas c(frame, 2);
      paint(c);
    }
    EXPECT_TRUE(samePixels(frame.toBitmap(), viaBitmap));
    EXPECT_EQ(frame.pixel(1, 1), viaBitmap.pixel(1, 1));
    EXPECT_EQ(frame.pixel(63, 43), viaBitmap.pixel(63, 43));
    EXPECT_EQ(frame.pixel(64, 0), (RGBA{0, 0, 0, 0}));  // off the frame
  }
}

// Bitmap canvases draw through surfaces kept from canvases gone: whatever the last one drew must
// never reach a later target, whichever way the later canvas starts.
TEST(GraphicsFrameBuffer, AReusedSurfaceNeverShowsTheLastCanvassPixels) {
  const RGBA red{252, 72, 72, 255};
  const RGBA blue{28, 176, 246, 255};
  struct Case {
    std::string name;
    std::function<void(Canvas&)> use;
    RGBA at00;  // a pixel the later canvas leaves alone, unless it clears
    RGBA at77;  // a pixel it draws
  };
  const RGBA before{10, 20, 30, 255};
  const std::vector<Case> cases = {
      {"drawn over the target",
       [](Canvas& c) {
         c.fillRect({6, 6, 2, 2}, Color::rgb(28, 176, 246));
       },
       before, blue},
      {"drawn through a clip",
       [](Canvas& c) {
         c.clipRect({6, 6, 2, 2});
         c.clear(Color::rgb(28, 176, 246));
       },
       before, blue},
      {"cleared to nothing",
       [](Canvas& c) {
         c.clear(Color::clear());
         c.fillRect({6, 6, 2, 2}, Color::rgb(28, 176, 246));
       },
       {0, 0, 0, 0},
       blue},
      {"handed to Cairo", [](Canvas& c) { c.nativeContext(); }, before, {0, 0, 0, 0}},
      {"given a transparent bitmap",
       [](Canvas& c) {
         c.drawBitmap(Bitmap(8, 8), {0, 0, 8, 8});
       },
       before,
       {0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    {
      // Two at once, so that both the later canvas and a bitmap it draws find a red surface.
      Bitmap earlier(8, 8), other(8, 8);
      Canvas c(earlier, 1), d(other, 1);
      c.clear(Color::rgb(252, 72, 72));
      d.clear(Color::rgb(252, 72, 72));
      c.flush();
      ASSERT_EQ(earlier.pixel(0, 0), red);
    }
    Bitmap later(8, 8);
    later.setPixel(0, 0, before);
    {
      Canvas c(later, 1);
      k.use(c);
    }
    EXPECT_EQ(later.pixel(0, 0), k.at00);
    EXPECT_EQ(later.pixel(7, 7), k.at77);
    EXPECT_EQ(later.pixel(3, 4).a, 0);
  }
}

// A frame buffer keeps its pixels while its size stays, is transparent when it changes size,
// and what is written through data() is what the next canvas draws over.
// A frame drawn over a clear (as a GPU view's frame is, over the window's background) gives the
// bytes of the clear painted first and the frame blended over it, whether the frame lands pixel
// for pixel on what is still only owed of the clear or not: opaque, translucent, transparent and
// not validly premultiplied pixels, over opaque, translucent and transparent clears, at whole and
// part pixels, scaled, clipped, and with something drawn beneath already.
TEST(GraphicsFrameBuffer, AFrameOverAClearGivesTheClearPaintedAndTheFrameBlended) {
  // Runs of every kind of pixel, so the copied runs of four and the pixels blended one by one
  // both appear, at every offset of a row.
  FrameBuffer source(23, 17);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const int k = (x / 5 + y) % 5;
      const auto v = static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF);
      std::uint32_t word = 0;
      if (k == 0 || k == 1) word = 0xFF000000u | (v << 16) | ((255 - v) << 8) | (v / 2);  // opaque
      if (k == 2) word = (0x80u << 24) | ((v / 2) << 16) | (0x40u << 8) | 0x7Fu;          // translucent
      if (k == 3) word = (v << 24) | ((v / 3) << 16) | ((v / 2) << 8) | v;                // any alpha
      if (k == 4) word = (0x20u << 24) | (0xF0u << 16) | (0x10u << 8);                    // colour past its alpha
      source.data()[static_cast<std::size_t>(y) * 23 + x] = word;
    }
  }
  struct Case {
    std::string name;
    Color clear;
    double scale;
    Rect rect;
    std::function<void(Canvas&)> before;
  };
  const std::vector<Case> cases{
      {"opaque clear", Color::rgb(242, 242, 247), 1, {3, 5, 23, 17}, nullptr},
      {"translucent clear", Color::rgb(28, 176, 246).withAlpha(0.45), 1, {0, 0, 23, 17}, nullptr},
      {"transparent clear", Color::clear(), 1, {9, 2, 23, 17}, nullptr},
      {"partly off the canvas", Color::rgb(252, 72, 72), 1, {-4, 30, 23, 17}, nullptr},
      {"scaled canvas, whole pixels", Color::whiteColor(), 2, {1.5, 2, 11.5, 8.5}, nullptr},
      {"part pixels", Color::whiteColor(), 1, {2.5, 3.25, 23, 17}, nullptr},
      {"stretched", Color::whiteColor(), 1, {2, 3, 30, 20}, nullptr},
      {"clipped to a box",
       Color::rgb(88, 204, 2),
       1,
       {3, 5, 23, 17},
       [](Canvas& c) {
         c.clipRect({6, 7, 12, 9});
       }},
      {"clipped to a round shape",
       Color::rgb(88, 204, 2),
       1,
       {3, 5, 23, 17},
       [](Canvas& c) {
         c.clipPath(Path::ellipse({4, 4, 20, 16}));
       }},
      {"drawn over something",
       Color::rgb(242, 242, 247),
       1,
       {3, 5, 23, 17},
       [](Canvas& c) {
         c.fillRect({10, 10, 4, 30}, Color::rgb(75, 75, 75));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The words as Cairo holds them (premultiplied), compared whole.
    const auto draw = [&](bool settleFirst) {
      FrameBuffer target(40, 36);
      {
        Canvas c(target, k.scale);
        c.clear(k.clear);
        // A transparent fill blends to nothing, but the clear beneath it is painted first.
        if (settleFirst) c.fillRect({-1, -1, 50, 50}, Color::clear());
        if (k.before) k.before(c);
        c.drawFrameBuffer(source, k.rect, Interpolation::High);
      }
      return std::vector<std::uint32_t>(target.data(), target.data() + 40 * 36);
    };
    const auto once = draw(false), twice = draw(true);
    ASSERT_EQ(once.size(), twice.size());
    int differing = 0;
    for (std::size_t i = 0; i < once.size(); ++i) differing += once[i] != twice[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "first at "
                            << (std::mismatch(once.begin(), once.end(), twice.begin()).first - once.begin());
  }
  // Drawn onto itself, the frame is what the clear left of it, as when the clear is painted first.
  const auto selfDrawn = [&](bool settleFirst) {
    FrameBuffer target;
    target.assign(source.toBitmap());
    {
      Canvas c(target, 1);
      c.clear(Color::rgb(242, 242, 247));
      if (settleFirst) c.fillRect({-1, -1, 50, 50}, Color::clear());
      c.drawFrameBuffer(target, {0, 0, 23, 17}, Interpolation::High);
    }
    return std::vector<std::uint32_t>(target.data(), target.data() + 23 * 17);
  };
  EXPECT_EQ(selfDrawn(false), selfDrawn(true));
}

// A frame whose rows outside the shown ones are transparent (a GPU view drawn between opaque bars)
// gives the same picture when it says so, whatever is drawn over those rows afterwards: they keep
// the clear, painted when something translucent needs it beneath.
TEST(GraphicsFrameBuffer, AFrameWithItsShownRowsGivesTheSamePicture) {
  struct Case {
    std::string name;
    Color clear;
    Rect rect;
    std::pair<int, int> rows;
    std::function<void(Canvas&)> after;
  };
  const std::vector<Case> cases{
      {"opaque bars over the rest",
       Color::whiteColor(),
       {0, 0, 23, 17},
       {4, 7},
       [](Canvas& c) {
         c.fillRect({0, 0, 23, 4}, Color::rgb(20, 30, 40));
         c.fillRect({0, 11, 23, 6}, Color::rgb(50, 60, 70));
       }},
      {"translucent bars over the rest",
       Color::rgb(242, 242, 247),
       {3, 5, 23, 17},
       {4, 7},
       [](Canvas& c) {
         c.fillRect({0, 0, 40, 12}, Color::rgb(28, 176, 246).withAlpha(0.45));
       }},
      {"nothing over the rest", Color::rgb(252, 72, 72), {9, 2, 23, 17}, {4, 7}, nullptr},
      {"no row shown",
       Color::whiteColor(),
       {0, 0, 23, 17},
       {0, 0},
       [](Canvas& c) {
         c.fillRect({1, 1, 5, 5}, Color::rgb(1, 2, 3).withAlpha(0.5));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Rows past the shown ones transparent; translucent and opaque pixels within them.
    FrameBuffer shown(23, 17);
    for (int y = k.rows.first; y < k.rows.first + k.rows.second; ++y)
      for (int x = 0; x < shown.width(); ++x)
        shown.data()[static_cast<std::size_t>(y) * 23 + x] = x % 3 == 0 ? 0x80402010u
                                                                        : 0xFF000000u |
                                                                              static_cast<std::uint32_t>(x * 9 + y * 5);
    const auto draw = [&](std::optional<std::pair<int, int>> rows) {
      FrameBuffer target(40, 36);
      {
        Canvas c(target, 1);
        c.clear(k.clear);
        c.drawFrameBuffer(shown, k.rect, Interpolation::High, rows);
        if (k.after) k.after(c);
      }
      return std::vector<std::uint32_t>(target.data(), target.data() + 40 * 36);
    };
    EXPECT_EQ(draw(k.rows), draw(std::nullopt));
  }
}

// A frame written into the canvas only once something needs its rows (a GPU frame still being
// drawn while the rest of the screen is composed) gives the picture of one drawn at once, whatever
// is drawn over it and around it later, and is written once, no earlier than something reaches it
// (rows 80 pixels wide: a kept drawing copies opaque runs of 64 or more).
TEST(GraphicsFrameBuffer, AFrameWrittenLaterGivesThePictureOfOneDrawnAtOnce) {
  struct Case {
    std::string name;
    std::function<void(Canvas&)> after;
    bool reachesTheFrame;    // whether `after` needs the frame's rows
    int rowDrawnFirst = -1;  // a row of `after`'s that is drawn before the frame is written
  };
  const std::vector<Case> cases{
      {"nothing drawn after it", nullptr, false},
      {"opaque bars over the rest",
       [](Canvas& c) {
         c.fillRect({0, 0, 80, 7}, Color::rgb(20, 30, 40));
         c.fillRect({0, 16, 80, 20}, Color::rgb(50, 60, 70));
       },
       false},
      {"an opaque rectangle over part of it",
       [](Canvas& c) {
         c.fillRect({8, 9, 6, 3}, Color::rgb(1, 2, 3));
       },
       true},
      {"a translucent shape over part of it",
       [](Canvas& c) {
         c.fillPath(Path::ellipse({2, 6, 20, 8}), Color::rgb(28, 176, 246).withAlpha(0.45));
       },
       true},
      {"a layer over all of it",
       [](Canvas& c) {
         c.beginTransparencyLayer(0.5);
         c.fillRect({0, 0, 80, 36}, Color::rgb(88, 204, 2));
         c.endTransparencyLayer();
       },
       true},
      {"an opaque fill of the whole canvas",
       [](Canvas& c) {
         c.fillRect({0, 0, 80, 36}, Color::rgb(9, 8, 7));
       },
       false},
      {"a kept drawing of a bar beside it",
       [](Canvas& c) {
         const auto kept = c.record([](Canvas& r) {
           r.fillRect({0, 14, 80, 22}, Color::rgb(50, 60, 70));
           r.fillRect({4, 30, 30, 3}, Color::rgb(250, 250, 250).withAlpha(0.5));
         });
         ASSERT_TRUE(kept && c.drawCached(*kept));
       },
       false},
      {"a kept drawing over it and beside it",
       [](Canvas& c) {
         const auto kept = c.record([](Canvas& r) {
           r.fillRect({0, 14, 80, 22}, Color::rgb(50, 60, 70));
           r.fillPath(Path::ellipse({2, 8, 30, 5}), Color::rgb(28, 176, 246).withAlpha(0.45));
         });
         ASSERT_TRUE(kept && c.drawCached(*kept));
       },
       true, 20},
  };
  // Rows 4 ... 10 shown, translucent and opaque pixels in them; the others transparent.
  FrameBuffer frame(80, 17);
  for (int y = 4; y < 11; ++y)
    for (int x = 0; x < frame.width(); ++x)
      frame.data()[static_cast<std::size_t>(y) * 80 + x] = x % 3 == 0 ? 0x80402010u
                                                                      : 0xFF000000u |
                                                                            static_cast<std::uint32_t>(x * 9 + y * 5);
  const std::pair<int, int> rows{4, 7};
  const Rect rect{0, 3, 80, 17};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto draw = [&](bool later) {
      FrameBuffer target(80, 36);
      int writes = 0;
      bool afterDone = false;
      {
        Canvas c(target, 1);
        c.clear(Color::rgb(242, 242, 247));
        if (later) {
          EXPECT_TRUE(c.drawFrameLater(
              80, 17, rect, rows,
              [&](int first, int count, std::uint32_t* out, std::size_t stride, const Canvas::FrameBand& eachBand) {
                ++writes;
                EXPECT_EQ(first, rows.first);
                EXPECT_EQ(count, rows.second);
                EXPECT_TRUE(k.reachesTheFrame || afterDone) << "written before anything needed it";
                if (k.rowDrawnFirst >= 0) {
                  EXPECT_NE(target.data()[k.rowDrawnFirst * 80], 0u) << "what lies beside it waited for it";
                }
                for (int y = 0; y < count; ++y)
                  std::memcpy(out + stride * static_cast<std::size_t>(y), frame.data() + (first + y) * 80, 80 * 4);
                // Handed over in bands of three rows, as a reader might.
                for (int y = 0; y < count; y += 3)
                  eachBand(out + stride * static_cast<std::size_t>(y), std::min(3, count - y));
              }));
        } else {
          c.drawFrameBuffer(frame, rect, Interpolation::High, rows);
        }
        if (k.after) k.after(c);
        afterDone = true;
      }
      if (later) {
        EXPECT_LE(writes, 1);
      }
      return std::vector<std::uint32_t>(target.data(), target.data() + 80 * 36);
    };
    EXPECT_EQ(draw(true), draw(false));
  }
}

// Where the frame cannot be written straight in whole rows over a clear still owed, nothing is
// drawn and the caller draws it another way.
TEST(GraphicsFrameBuffer, AFrameIsWrittenLaterOnlyInWholeRowsOverAClearStillOwed) {
  struct Case {
    std::string name;
    Rect rect;
    std::function<void(Canvas&)> before;
  };
  const std::vector<Case> cases{
      {"scaled on its way", {0, 0, 20, 8}, nullptr},
      {"cut at its side by the clip",
       {0, 0, 40, 17},
       [](Canvas& c) {
         c.clipRect({5, 0, 40, 36});
       }},
      {"at half a pixel", {0.5, 0, 40, 17}, nullptr},
      {"over something drawn already",
       {0, 0, 40, 17},
       [](Canvas& c) {
         c.fillRect({1, 1, 2, 2}, Color::black());
       }},
      {"inside a layer", {0, 0, 40, 17}, [](Canvas& c) { c.beginTransparencyLayer(0.5); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FrameBuffer target(40, 36);
    Canvas c(target, 1);
    c.clear(Color::whiteColor());
    if (k.before) k.before(c);
    bool written = false;
    EXPECT_FALSE(
        c.drawFrameLater(40, 17, k.rect, std::nullopt,
                         [&](int, int, std::uint32_t*, std::size_t, const Canvas::FrameBand&) { written = true; }));
    c.flush();
    EXPECT_FALSE(written);
  }
}

TEST(GraphicsFrameBuffer, KeepsItsStorageWhileTheSizeStays) {
  FrameBuffer frame(4, 3);
  EXPECT_EQ(frame.stride(), 16u);
  EXPECT_EQ(frame.pixel(3, 2), (RGBA{0, 0, 0, 0}));
  frame.data()[0] = 0xFF0000FFu;  // opaque blue, as a native-endian ARGB word
  const std::uint32_t* storage = frame.data();
  {
    Canvas c(frame, 1);
    c.fillRect({3, 2, 1, 1}, Color::rgb(0, 255, 0));
  }
  frame.resize(4, 3);
  EXPECT_EQ(frame.data(), storage);
  EXPECT_EQ(frame.pixel(0, 0), (RGBA{0, 0, 255, 255}));
  EXPECT_EQ(frame.pixel(3, 2), (RGBA{0, 255, 0, 255}));

  FrameBuffer moved = std::move(frame);
  EXPECT_TRUE(frame.isEmpty());
  {
    Canvas c(moved, 1);  // draws where the moved pixels now live
    c.fillRect({1, 0, 1, 1}, Color::rgb(255, 0, 0));
  }
  EXPECT_EQ(moved.pixel(0, 0), (RGBA{0, 0, 255, 255}));
  EXPECT_EQ(moved.pixel(1, 0), (RGBA{255, 0, 0, 255}));

  moved.resize(5, 3);
  EXPECT_EQ(moved.pixel(0, 0), (RGBA{0, 0, 0, 0}));
  EXPECT_THROW(moved.resize(-1, 2), std::invalid_argument);

  FrameBuffer empty;
  {
    Canvas c(empty, 2);
    c.fillRect({0, 0, 10, 10}, Color::black());
  }  // draws nothing, fails nothing
  EXPECT_TRUE(empty.toBitmap().isEmpty());
  EXPECT_THROW(empty.encodePNG(), std::runtime_error);
}

// The PNG written from the frame's own pixels is the one the same picture as a bitmap writes.
TEST(GraphicsFrameBuffer, WritesThePNGABitmapOfItWould) {
  FrameBuffer frame;
  frame.assign(patterned(40, 30));
  {
    Canvas c(frame, 2);
    drawScene(c);
  }
  const Bitmap asBitmap = frame.toBitmap();
  EXPECT_EQ(frame.encodePNG(), asBitmap.encodePNG());

  platform::test::TempDir dir;
  frame.writePNG(dir / "frame.png");
  const auto read = Bitmap::readPNG(dir / "frame.png");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width(), 40);
  EXPECT_EQ(read->height(), 30);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {39, 29}, {20, 12}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const RGBA a = read->pixel(x, y), b = asBitmap.pixel(x, y);
    EXPECT_EQ(a.a, b.a);
    EXPECT_NEAR(a.r, b.r, 2);  // straight alpha on disk: translucent pixels round
    EXPECT_NEAR(a.g, b.g, 2);
    EXPECT_NEAR(a.b, b.b, 2);
  }
  EXPECT_THROW(frame.writePNG(dir / "missing" / "frame.png"), std::runtime_error);
}

}  // namespace
}  // namespace platform::ui
