// Kept drawings of subtrees: a subtree that holds still is recorded once and then composed from
// its pixels; whatever changes what it shows (a label, a size, the pixel scale, an animation)
// has it drawn afresh, and the picture is always the one drawing everything gives.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FontWarmUp.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Renderer.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

struct ReuseCardInputs {
  std::optional<Binding<std::string>> label;
  std::optional<Binding<double>> offset;
};

/// A card of a dozen nodes (a label, three shapes, a bar, padding and a background).
struct ReuseCard : View<ReuseCard> {
  std::shared_ptr<ReuseCardInputs> inputs;
  std::shared_ptr<ui::View> retained;  // shown in the card when set
  State<std::string> label{"Alpha"};
  State<double> offset{0};
  AnyView body() const {
    inputs->label = label.binding();
    inputs->offset = offset.binding();
    std::vector<AnyView> rows{
        Text(*label).font(Font::system(18, FontWeight::Bold)).foregroundColor(Color::black()),
        HStack({Circle().fill(Color::rgb(220, 40, 40)).frame(20, 20),
                Capsule().fill(Color::rgb(30, 90, 230)).frame(40, 20),
                RoundedRectangle(4).fill(Color::rgb(20, 160, 60)).frame(20, 20)}),
        Rectangle()
            .fill(Color::rgb(240, 200, 0))
            .frame(120, 10)
            .offset(*offset, 0)
            .animation(Animation::linear(1), *offset),
    };
    if (retained) rows.push_back(Hosted(retained).frame(30, 30));
    return VStack(std::move(rows))
        .padding(10)
        .background(RoundedRectangle(12).fill(Color::whiteColor()))
        .accessibilityIdentifier("card");
  }
};

class DeclarativeDrawReuseTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<ReuseCardInputs> inputs = std::make_shared<ReuseCardInputs>();

  HostingView& showCard(std::shared_ptr<ui::View> retained = nullptr) {
    return show(AnyView(ReuseCard{{}, inputs, std::move(retained)}));
  }

  /// The hosting view drawn over grey at `scale` pixels a point.
  Bitmap frame(double scale = 2) {
    settle();
    Bitmap out(static_cast<int>(200 * scale), static_cast<int>(300 * scale));
    Canvas c(out, scale);
    c.clear(Color::rgb(128, 128, 128));
    renderView(*host, c);
    return out;
  }
  /// The same frame with every node drawn afresh.
  Bitmap drawnAfresh(double scale = 2) {
    host->setReusesDrawing(false);
    Bitmap out = frame(scale);
    host->setReusesDrawing(true);
    return out;
  }
  std::uint64_t recorded() const { return host->drawReuseCounts().recorded; }
  std::uint64_t composed() const { return host->drawReuseCounts().composed; }
};

int largestReuseDifference(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(a.width()) * a.height() * 4; ++i)
    worst = std::max(worst, std::abs(int{a.data()[i]} - int{b.data()[i]}));
  return worst;
}

TEST_F(DeclarativeDrawReuseTest, AStillSubtreeIsRecordedOnceThenComposed) {
  showCard();
  frame();  // first sight: drawn
  EXPECT_EQ(recorded(), 0u);
  frame();  // held still for a frame: recorded
  EXPECT_EQ(recorded(), 1u);
  EXPECT_TRUE(host->rootNode()->keepsDrawing());
  const std::uint64_t before = composed();
  const Bitmap kept = frame();
  const Bitmap again = frame();
  EXPECT_EQ(recorded(), 1u);
  EXPECT_EQ(composed(), before + 2);
  EXPECT_LE(largestReuseDifference(kept, drawnAfresh()), 2);
  EXPECT_EQ(largestReuseDifference(kept, again), 0);
}

TEST_F(DeclarativeDrawReuseTest, AChangeToWhatItShowsDrawsItAfresh) {
  struct Case {
    const char* name;
    std::function<void(ReuseCardInputs&, HostingView&)> change;
    double scaleAfter;
  };
  const Case cases[] = {
      {"ChangedLabel", [](ReuseCardInputs& in, HostingView&) { in.label->set("Beta"); }, 2},
      {"ResizedView",
       [](ReuseCardInputs&, HostingView& h) {
         h.setFrame({0, 0, 180, 260});
       },
       2},
      {"OtherScale", [](ReuseCardInputs&, HostingView&) {}, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    showCard();
    frame();
    frame();
    const Bitmap old = frame();
    ASSERT_EQ(recorded(), 1u);
    k.change(*inputs, *host);
    settle();
    const std::uint64_t composedBefore = composed();
    const Bitmap changed = frame(k.scaleAfter);  // drawn afresh, nothing composed
    EXPECT_EQ(recorded(), 1u);
    EXPECT_EQ(composed(), composedBefore);
    if (k.scaleAfter == 2) {
      EXPECT_GT(largestReuseDifference(old, changed), 64);
    }
    frame(k.scaleAfter);  // held still again: recorded anew
    EXPECT_EQ(recorded(), 2u);
    const Bitmap kept = frame(k.scaleAfter);
    EXPECT_EQ(composed(), composedBefore + 1);
    EXPECT_LE(largestReuseDifference(kept, drawnAfresh(k.scaleAfter)), 2);
    EXPECT_LE(largestReuseDifference(kept, changed), 2);
  }
}

TEST_F(DeclarativeDrawReuseTest, NothingIsKeptWhileAnAnimationRuns) {
  showCard();
  frame();
  frame();
  ASSERT_EQ(recorded(), 1u);
  inputs->offset->set(40);  // the bar glides over one second
  settle();
  const std::uint64_t composedBefore = composed();
  for (int i = 0; i < 4; ++i) {
    driver.advance(0.2);
    const Bitmap moving = frame();
    EXPECT_LE(largestReuseDifference(moving, drawnAfresh()), 2);
  }
  EXPECT_EQ(recorded(), 1u);
  EXPECT_EQ(composed(), composedBefore);
  EXPECT_FALSE(host->rootNode()->keepsDrawing());
  driver.advance(0.3);  // over: recorded and composed again
  frame();
  frame();
  EXPECT_EQ(recorded(), 2u);
  const Bitmap settled = frame();
  EXPECT_GT(composed(), composedBefore);
  EXPECT_LE(largestReuseDifference(settled, drawnAfresh()), 2);
}

TEST_F(DeclarativeDrawReuseTest, ASubtreeShowingARetainedViewIsAlwaysDrawn) {
  auto retained = std::make_shared<ui::View>();
  retained->setBackgroundColor(Color::rgb(0, 0, 0));
  showCard(retained);
  frame();
  frame();
  frame();
  EXPECT_EQ(recorded(), 0u);
  // The retained view changes without the tree knowing; the next frame shows it.
  retained->setBackgroundColor(Color::rgb(255, 0, 255));
  const Bitmap after = frame();
  EXPECT_LE(largestReuseDifference(after, drawnAfresh()), 2);
}

// A one-colour GPU frame of 30 x 30 pixels whose colour a test sets.
class ReuseFrameSource : public GPUContentSource {
 public:
  explicit ReuseFrameSource(Color c) { paint(c); }
  void paint(Color c) {
    auto next = std::make_shared<Bitmap>(30, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        next->setPixel(x, y,
                       {static_cast<std::uint8_t>(c.red * 255), static_cast<std::uint8_t>(c.green * 255),
                        static_cast<std::uint8_t>(c.blue * 255), 255});
    frame_ = std::move(next);
  }
  std::shared_ptr<const Bitmap> currentFrame() override { return frame_; }
  Size pixelSize() const override { return {30, 30}; }

 private:
  std::shared_ptr<const Bitmap> frame_;
};

// A GPU content view that tells every change of what it shows, as a paused preview's does.
class ReuseToldGPUView : public GPUContentView {
 public:
  bool showsOnlyToldChanges() const override { return true; }
};

TEST_F(DeclarativeDrawReuseTest, AGPUViewThatTellsItsFramesIsKeptBetweenThemAndAnyOtherIsDrawnEachFrame) {
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "tells its frames" : "does not tell");
    auto source = std::make_shared<ReuseFrameSource>(Color::rgb(255, 0, 0));
    std::shared_ptr<GPUContentView> gpu = tells ? ui::View::make<ReuseToldGPUView>() : ui::View::make<GPUContentView>();
    gpu->setSource(source);
    showCard(gpu);
    frame();
    const Bitmap first = frame();
    EXPECT_EQ(recorded(), tells ? 1u : 0u);
    // The middle of the GPU view, in pixels of a frame at scale 2.
    const Rect shown = gpu->frame();
    const auto middle = [shown](const Bitmap& b) {
      return b.pixel(static_cast<int>(shown.midX() * 2), static_cast<int>(shown.midY() * 2));
    };
    EXPECT_EQ(middle(first), (Bitmap::RGBA{255, 0, 0, 255}));

    // A new frame, told: the next picture shows it; held still, it is kept again.
    source->paint(Color::rgb(0, 0, 255));
    gpu->frameDidChange();
    const Bitmap next = frame();
    EXPECT_EQ(middle(next), (Bitmap::RGBA{0, 0, 255, 255}));
    EXPECT_EQ(largestReuseDifference(next, drawnAfresh()), 0);
    const std::uint64_t composedBefore = composed();
    frame();
    const Bitmap kept = frame();
    EXPECT_LE(largestReuseDifference(kept, next), 2);  // composed: the same up to rounding
    EXPECT_EQ(recorded(), tells ? 2u : 0u);
    EXPECT_EQ(composed() > composedBefore, tells);
  }
}

// Cards in a scroll view, the lower ones hidden below the screen at first. Each casts a shadow
// and carries a bar drawn 14 points below its frame (an offset), so what it draws reaches past
// the frame it is laid out in.
struct ScrolledCards : View<ScrolledCards> {
  int count = 6;
  bool lazy = false;  // in a lazy stack, which builds a card only as it comes near the screen
  AnyView body() const {
    std::vector<AnyView> cards;
    for (int i = 0; i < count; ++i) {
      cards.push_back(
          VStack({
                     Text("Card " + std::to_string(i)).font(Font::system(16)).foregroundColor(Color::black()),
                     HStack({Circle().fill(Color::rgb(220, 40, 40)).frame(20, 20),
                             Capsule().fill(Color::rgb(30, 90, 230)).frame(40, 20),
                             RoundedRectangle(4).fill(Color::rgb(20, 160, 60)).frame(20, 20)}),
                     Rectangle().fill(Color::rgb(240, 200, 0)).frame(120, 6).offset(0, 14),
                 })
              .padding(10)
              .background(RoundedRectangle(12).fill(Color::whiteColor()))
              .shadow(Color{0, 0, 0, 0.4}, 3, 0, 2)
              .accessibilityIdentifier("card" + std::to_string(i)));
    }
    AnyView stack = lazy ? LazyVStack(std::move(cards), 24) : VStack(std::move(cards), 24);
    return ScrollView(std::move(stack).padding(10), ScrollOptions{});
  }
};

// Scrolled, by the finger and then gliding on, the cards move by whole pixels from frame to
// frame: each is recorded once, hidden parts too, and composed where it has moved, and every
// frame is the picture drawing everything gives, cards coming into view included.
TEST_F(DeclarativeDrawReuseTest, ScrolledContentComposesItsKeptDrawingsWhereTheyMoved) {
  show(AnyView(ScrolledCards{}));
  frame();
  frame();
  const std::uint64_t recordedBefore = recorded();
  const std::uint64_t composedBefore = composed();
  driver.drag({100, 250}, {100, 150}, 0.2, 10);
  int frames = 0;
  for (; frames < 30; ++frames) {
    driver.advance(1.0 / 60);
    const Bitmap shown = frame();
    ASSERT_LE(largestReuseDifference(shown, drawnAfresh()), 2) << "frame " << frames;
  }
  // Each card was recorded at most a few times (held still, then whole once it moved), not
  // once a frame, and the frames were mostly composed.
  EXPECT_LE(recorded() - recordedBefore, 6u * 3);
  EXPECT_GE(composed() - composedBefore, static_cast<std::uint64_t>(frames) * 2);
}

// A card drawn for the first time inside scrolled content (built by a lazy stack as it nears the
// screen) is recorded in that very frame, not drawn once and recorded in the next: every card in
// sight is composed or recorded in every frame (one built but out of sight is not drawn at all),
// and the picture is the one drawing gives. The
// host's first frame records nothing: nothing has scrolled in yet, and the screen's first picture
// does not wait for recordings that only a scroll would use.
TEST_F(DeclarativeDrawReuseTest, ACardFirstDrawnInScrolledContentIsRecordedAtOnce) {
  show(AnyView(ScrolledCards{{}, 12, true}));
  const auto cardsBuilt = [&] {
    std::uint64_t n = 0;
    for (int i = 0; i < 12; ++i) n += host->findNode("card" + std::to_string(i)) != nullptr;
    return n;
  };
  const auto cardsInSight = [&] {
    std::uint64_t n = 0;
    for (int i = 0; i < 12; ++i) {
      const Node* card = host->findNode("card" + std::to_string(i));
      n += card && card->frame().intersects(Rect{0, 0, 200, 300});
    }
    return n;
  };
  std::uint64_t recordedBefore = recorded(), composedBefore = composed();
  frame();
  EXPECT_GT(cardsBuilt(), 0u);
  EXPECT_EQ(recorded() - recordedBefore, 0u);
  EXPECT_EQ(composed() - composedBefore, 0u);
  driver.drag({100, 280}, {100, 40}, 0.4, 12);
  std::uint64_t recordedInGlide = 0;
  for (int frames = 0; frames < 30; ++frames) {
    driver.advance(1.0 / 60);
    recordedBefore = recorded();
    composedBefore = composed();
    const Bitmap shown = frame();
    recordedInGlide += recorded() - recordedBefore;
    const std::uint64_t drawn = composed() - composedBefore + recorded() - recordedBefore;
    EXPECT_GE(drawn, cardsInSight()) << "frame " << frames;
    EXPECT_LE(drawn, cardsBuilt()) << "frame " << frames;
    ASSERT_LE(largestReuseDifference(shown, drawnAfresh()), 2) << "frame " << frames;
  }
  EXPECT_GT(recordedInGlide, 0u);  // cards came into view
}

// A shadowed view draws its content and casts the shadow of all of it: content reaching far past
// the view's frame (a path drawn 40 points to its right), and a view lying above the top of the
// screen whose shadow falls into view.
TEST_F(DeclarativeDrawReuseTest, AShadowFallsFromAllTheContentOfItsView) {
  struct Case {
    const char* name;
    double top;    // of the 20 x 20 frame
    double reach;  // how far right of the frame the path goes
  };
  const Case cases[] = {{"ReachingPastItsFrame", 100, 40}, {"AboveTheScreen", -25, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const double reach = k.reach;
    show(AnyView(PathShape([reach](const Rect& r) {
                   return Path::rect({r.x(), r.y(), r.width() + reach, r.height()});
                 })
                     .fill(Color::rgb(255, 0, 0))
                     .frame(20, 20)
                     .shadow(Color::black(), 0, 0, 20)
                     .position(30, k.top + 10)));
    const Bitmap shown = frame(1);
    const int x = static_cast<int>(20 + 10 + reach);  // near the path's right end
    if (k.top >= 0) {
      EXPECT_EQ(shown.pixel(x, static_cast<int>(k.top) + 10), (Bitmap::RGBA{255, 0, 0, 255}));
    }
    EXPECT_EQ(shown.pixel(x, static_cast<int>(k.top) + 30), (Bitmap::RGBA{0, 0, 0, 255}));  // its shadow, 20 lower
    EXPECT_LE(largestReuseDifference(shown, drawnAfresh(1)), 2);
  }
}

// Content scrolled out of sight is not drawn, and yet every frame is the picture drawing all of
// it gives: rows just past the edges whose drawing reaches into view (a path of the caller's
// own far below its frame, a thick outline, a shadow) still show it there.
struct ReachingRows : View<ReachingRows> {
  std::shared_ptr<std::optional<Binding<Point>>> scroll;
  State<Point> offset{Point{}};
  AnyView body() const {
    *scroll = offset.binding();
    std::vector<AnyView> rows;
    StrokeStyle thick;
    thick.width = 14;
    for (int i = 0; i < 14; ++i) {
      rows.push_back(
          ZStack({Text("Row " + std::to_string(i)).font(Font::system(16)).foregroundColor(Color::black()),
                  PathShape([](const Rect& r) {
                    return Path::rect({r.x() - 50, r.maxY() + 50, 20, 8});
                  })
                      .fill(Color::rgb(220, 40, 40))
                      .frame(40, 20),
                  AnyView(Rectangle().stroke(Color::rgb(30, 90, 230), thick)).frame(100, 30),
                  AnyView(Circle().fill(Color::whiteColor())).frame(20, 20).shadow(Color::black(), 6, 0, 12)})
              .frame(180, 40));
    }
    ScrollOptions options;
    options.offset = offset.binding();
    return ScrollView(VStack(std::move(rows), 0).accessibilityIdentifier("rows"), options);
  }
};

TEST_F(DeclarativeDrawReuseTest, ContentOutOfSightInAScrollViewDrawsNothingThatWouldShow) {
  auto scroll = std::make_shared<std::optional<Binding<Point>>>();
  show(AnyView(ReachingRows{{}, scroll}));
  frame();
  ASSERT_TRUE(scroll->has_value());
  for (const double y : {0.0, 37.5, 120.0, 259.0, 230.0}) {
    SCOPED_TRACE(y);
    (*scroll)->set({0, y});
    const Bitmap shown = frame();
    ASSERT_EQ(node("rows").frame().y(), -y);
    EXPECT_LE(largestReuseDifference(shown, drawnAfresh()), 2);
  }
}

// Pages side by side as the tab pager lays them out: each the screen's size, clipped to itself,
// the one not shown a screen's width away, holding a title in a size of its own (29 and 31
// points: the fonts drawn with tell which page was drawn), a masked badge and a shadow.
struct SlidingPages : View<SlidingPages> {
  std::shared_ptr<std::optional<Binding<int>>> page;
  State<int> shown{0};
  AnyView body() const {
    *page = shown.binding();
    std::vector<AnyView> pages;
    for (int i = 0; i < 2; ++i) {
      const AnyView badge = Circle()
                                .fill(i == 0 ? Color::rgb(220, 40, 40) : Color::rgb(30, 90, 230))
                                .frame(60, 60)
                                .mask(Rectangle().frame(40, 60), Alignment::leading())
                                .shadow(Color::black(), 6, 0, 4);
      pages.push_back(ZStack({AnyView(Color::whiteColor()),
                              VStack({Text("Page " + std::to_string(i)).font(Font::system(29 + 2 * i)), badge})})
                          .frame(200, 300)
                          .clipped()
                          .offset(200.0 * (i - *shown), 0)
                          .animation(Animation::linear(1), *shown));
    }
    return ZStack(std::move(pages));
  }
};

TEST_F(DeclarativeDrawReuseTest, APageWhollyClippedAwayIsNotDrawnAndEveryFrameIsThePictureOfDrawingAll) {
  auto page = std::make_shared<std::optional<Binding<int>>>();
  show(AnyView(SlidingPages{{}, page}));
  ASSERT_TRUE(page->has_value());
  const auto drawnIn = [](const std::string& record, const char* size) {
    const auto uses = parseFontUses(record);
    return std::any_of(uses.begin(), uses.end(), [&](const FontUse& use) {
      return use.target != FontUse::Target::Measuring && use.description.find(size) != std::string::npos;
    });
  };
  // The first frame draws the page shown, and nothing of the one out of sight.
  startRecordingFontUses();
  const Bitmap first = frame();
  const std::string record = stopRecordingFontUses();
  EXPECT_TRUE(drawnIn(record, "29"));
  EXPECT_FALSE(drawnIn(record, "31"));
  for (const Bitmap& shown : {first, frame(), frame()}) EXPECT_LE(largestReuseDifference(shown, drawnAfresh()), 2);

  // Sliding in, the other page is drawn wherever it shows: each frame is the picture of drawing
  // all, and once in place the page shows its badge.
  (*page)->set(1);
  settle();
  Bitmap moving;
  for (int i = 0; i < 4; ++i) {
    driver.advance(0.3);
    moving = frame();
    EXPECT_LE(largestReuseDifference(moving, drawnAfresh()), 2);
  }
  int blue = 0;
  for (int y = 0; y < moving.height(); ++y)
    for (int x = 0; x < moving.width(); ++x)
      if (moving.pixel(x, y) == (Bitmap::RGBA{30, 90, 230, 255})) ++blue;
  EXPECT_GT(blue, 100);
}

/// A card whose body follows from its value: its label and colour.
struct ValueCard : View<ValueCard> {
  static constexpr bool kBodyFollowsValue = true;
  std::string label;
  Color colour;
  std::shared_ptr<int> bodies;  // how often its body was asked for
  AnyView body() const {
    ++*bodies;
    return VStack({Text(label), HStack({Circle().fill(colour).frame(20, 20), Capsule().fill(colour).frame(40, 20),
                                        Rectangle().fill(colour).frame(20, 20)})})
        .padding(6)
        .background(RoundedRectangle(8).fill(Color::whiteColor()));
  }
  friend bool operator==(const ValueCard& a, const ValueCard& b) {
    return a.label == b.label && a.colour == b.colour && a.bodies == b.bodies;
  }
};

struct ValueCardsInputs {
  std::optional<Binding<int>> tick;
  std::optional<Binding<std::string>> second;
  std::shared_ptr<int> firstBodies = std::make_shared<int>(0);
  std::shared_ptr<int> secondBodies = std::make_shared<int>(0);
};

/// Two value cards under an environment modifier, described anew whenever the screen's state
/// changes (a tick that neither card shows, or the second card's label).
struct ValueCards : View<ValueCards> {
  std::shared_ptr<ValueCardsInputs> inputs;
  State<int> tick{0};
  State<std::string> second{"Beta"};
  AnyView body() const {
    inputs->tick = tick.binding();
    inputs->second = second.binding();
    (void)*tick;
    return VStack({AnyView(ValueCard{{}, "Alpha", Color::rgb(220, 40, 40), inputs->firstBodies}),
                   AnyView(ValueCard{{}, *second, Color::rgb(30, 90, 230), inputs->secondBodies})})
        .font(Font::system(15, FontWeight::Bold));
  }
};

TEST_F(DeclarativeDrawReuseTest, AViewDescribedAsBeforeIsNeitherBuiltNorDrawnAgain) {
  auto in = std::make_shared<ValueCardsInputs>();
  show(AnyView(ValueCards{{}, in}));
  frame();
  frame();  // held still: recorded
  ASSERT_TRUE(in->tick && in->second);
  const std::uint64_t recordedBefore = recorded();
  ASSERT_GT(recordedBefore, 0u);
  ASSERT_EQ(*in->firstBodies, 1);
  ASSERT_EQ(*in->secondBodies, 1);

  // The screen described again with the same cards: neither is asked for its body, and each,
  // unchanged, keeps a drawing of its own (drawn inside the screen's until now); described again
  // once more, the screen around them is drawn afresh and both cards are composed from those.
  in->tick->set(1);
  settle();
  EXPECT_EQ(*in->firstBodies, 1);
  EXPECT_EQ(*in->secondBodies, 1);
  frame();
  EXPECT_EQ(recorded(), recordedBefore + 2);
  in->tick->set(2);
  settle();
  const std::uint64_t composedBefore = composed();
  const Bitmap same = frame();
  EXPECT_EQ(recorded(), recordedBefore + 2);
  EXPECT_EQ(composed(), composedBefore + 2);
  EXPECT_EQ(*in->firstBodies, 1);
  EXPECT_EQ(*in->secondBodies, 1);
  EXPECT_LE(largestReuseDifference(same, drawnAfresh()), 2);

  // One card described otherwise is built and drawn again; the other still is not.
  in->second->set("Gamma");
  settle();
  EXPECT_EQ(*in->firstBodies, 1);
  EXPECT_EQ(*in->secondBodies, 2);
  EXPECT_TRUE(showsText("Gamma"));
  const Bitmap changed = frame();
  EXPECT_GT(largestReuseDifference(same, changed), 64);
  EXPECT_LE(largestReuseDifference(changed, drawnAfresh()), 2);
}

}  // namespace
}  // namespace platform::ui::decl::test
