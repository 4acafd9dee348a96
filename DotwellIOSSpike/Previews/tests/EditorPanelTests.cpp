// The pixel editor's colour picker and import panels: their outcomes, the tablet threshold, the
// draft grid, and photo imports from a scripted library (good, broken, repeated, outliving the
// panel).
#include <Previews/ColorPickerPanelView.h>
#include <Previews/PixelEditorImportPanelView.h>

#include <Editor/Engine/PixelEditorStore.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayStrings.h>

#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Rect;
using platform::ui::Size;

// The number goes in wherever the complete "{0}" stands; a text without it, or with its closing
// brace missing, comes back unchanged.
TEST(ColorPickerPanel, MergeTitleReplacesEveryPlaceholder) {
  EXPECT_EQ(ColorPickerPanelView::mergeTitle("Move {0} cells", 12), "Move 12 cells");
  EXPECT_EQ(ColorPickerPanelView::mergeTitle("{0} of {0}", 12), "12 of 12");
  EXPECT_EQ(ColorPickerPanelView::mergeTitle("Move them", 12), "Move them");
  EXPECT_EQ(ColorPickerPanelView::mergeTitle("{0", 3), "{0");
  EXPECT_EQ(ColorPickerPanelView::mergeTitle("{0}", 1234567), "1234567") << "no grouping";
}

/// A panel on a screen of its own; the host's environment says how large the screen is.
struct PanelScreen {
  // The driver is built on this loop, so the loop is declared first and is destroyed after it.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;

  // The size is given twice, to the device and to the environment, and the two must agree. The
  // default of 375 x 667 has a ratio of about 1.78 and so gets the phone layout.
  void show(decl::AnyView panel, Size screen = {375, 667}) {
    driver = std::make_unique<platform::ui::TestDriver>(loop, platform::ui::TestDriver::customDevice(screen, 1));
    host = std::make_shared<decl::HostingView>(panel.environment<decl::ScreenSizeKey>(screen));
    driver->install(host);
    driver->advance(0.1);
  }
  bool has(const std::string& id) const { return host->findNode(id) != nullptr; }
  Rect frameOf(const std::string& id) const {
    auto* n = host->findNode(id);
    // A rectangle has to be returned, so a missing node throws and ends the test instead of
    // letting it go on with a made-up position.
    if (!n) throw std::runtime_error("no node " + id);
    return host->windowFrame(*n);
  }
  // The frame is looked up at the moment of the tap, so it follows whatever layout the previous
  // step left.
  void tap(const std::string& id) { tapAt(frameOf(id).center()); }
  void tapAt(platform::ui::Point p) {
    driver->tap(p);
    driver->advance(0.1);
  }
  // The views go before the driver that shows them, and the shared loader is reset so the next
  // screen starts without one. The loop runs last to finish work these steps have queued.
  ~PanelScreen() {
    host.reset();
    driver.reset();
    LoadingPanel::resetShared();
    loop.runUntilIdle();
  }
};

// The callbacks capture `this`, so an Outcomes must stay in place and outlive the panel; the tests
// declare it before the PanelScreen so that it is destroyed later.
struct Outcomes {
  std::vector<std::string> log;
  ColorPickerRequest request(RGBA32 initial, bool canDelete, bool canMigrate,
                             std::optional<std::vector<RGBA32>> palette = std::nullopt, std::int64_t edited = -1) {
    ColorPickerRequest r;
    r.initial = initial;
    r.palette = std::move(palette);
    r.editedIndex = edited;
    // The merge title shows this count, which is why the title checks below look for 12.
    r.editedUsageCount = canMigrate ? 12 : 0;
    r.canDelete = canDelete;
    r.canMigrate = canMigrate;
    r.onPicked = [this](RGBA32 c) { log.push_back("picked " + c.hexRGBA()); };
    // The delete and migrate actions are set only along with their flags; otherwise they stay
    // empty functions.
    if (canDelete) r.onDelete = [this] { log.push_back("delete"); };
    if (canMigrate) r.onMigrate = [this](std::int64_t i) { log.push_back("migrate " + std::to_string(i)); };
    return r;
  }
  std::function<void()> onClose() {
    return [this] { log.push_back("close"); };
  }
};

// Action and close write to the same log, so comparing whole lists checks their order as well as
// that nothing else was called.
TEST(ColorPickerPanel, EachOutcomeCallsItsActionThenCloses) {
  const RGBA32 translucent{10, 20, 30, 128};
  const std::vector<RGBA32> palette{RGBA32::opaque(1, 1, 1), RGBA32::opaque(2, 2, 2), RGBA32::opaque(3, 3, 3),
                                    RGBA32::opaque(4, 4, 4)};
  struct Case {
    const char* name;
    bool canDelete, canMigrate;
    std::string tap;
    std::vector<std::string> log;
  };
  // The untouched colour {10, 20, 30, 128} reads 0A 14 1E 80 in hex, with its alpha kept. Merging
  // reports the index in the full palette: 3 stays 3 although colour 1 is missing from the row.
  for (const auto& c : std::vector<Case>{
           {"confirm untouched keeps the alpha", false, false, "colorPicker.confirm", {"picked #0A141E80", "close"}},
           {"close button", true, true, "colorPicker.close", {"close"}},
           {"backdrop", true, false, "backdrop", {"close"}},
           {"delete", true, false, "colorPicker.delete", {"delete", "close"}},
           {"merge into 3 while editing 1", false, true, "colorPicker.merge.3", {"migrate 3", "close"}},
       }) {
    Outcomes outcomes;
    PanelScreen screen;
    screen.show(
        ColorPickerPanelView(outcomes.request(translucent, c.canDelete, c.canMigrate, palette, 1), outcomes.onClose()));
    EXPECT_EQ(screen.has("colorPicker.delete"), c.canDelete) << c.name;
    EXPECT_EQ(screen.has("colorPicker.merge.0"), c.canMigrate) << c.name;
    EXPECT_FALSE(screen.has("colorPicker.merge.1")) << "the edited colour is left out of the merge row";
    if (c.tap == "backdrop") {
      // On the default phone screen the card is docked at the bottom, so a point near the top left
      // corner hits the backdrop.
      screen.tapAt({20, 20});
    } else {
      screen.tap(c.tap);
    }
    EXPECT_EQ(outcomes.log, c.log) << c.name;
  }
}

TEST(ColorPickerPanel, AnEditInTheControlMakesTheColourOpaque) {
  Outcomes outcomes;
  PanelScreen screen;
  screen.show(ColorPickerPanelView(outcomes.request(RGBA32{255, 0, 0, 90}, false, false), outcomes.onClose()));
  EXPECT_FALSE(screen.has("colorPicker.delete"));
  EXPECT_FALSE(screen.has("colorPicker.merge.0"));
  // The tap lands on the square's centre: 255 * 0.5 = 127.5 rounds to 128 (80 hex) and 255 * 0.5 *
  // 0.5 = 63.75 rounds to 64 (40 hex). The alpha of 90 becomes FF.
  screen.tap("inlineColorPicker.square");
  screen.tap("colorPicker.confirm");
  // The entries are the pick and then the close; the assertion also guards the index used next.
  ASSERT_EQ(outcomes.log.size(), 2u);
  EXPECT_EQ(outcomes.log[0], "picked #804040FF") << "half saturation and value of red, opaque";
}

TEST(ColorPickerPanel, MergeSectionNeedsAPaletteAndMayBeEmpty) {
  Outcomes outcomes;
  PanelScreen screen;
  // The only palette colour is the one being edited, so the merge row has nothing to show, yet its
  // title stays.
  screen.show(ColorPickerPanelView(
      outcomes.request(RGBA32::opaque(9, 9, 9), false, true, std::vector<RGBA32>{RGBA32::opaque(9, 9, 9)}, 0),
      outcomes.onClose()));
  EXPECT_TRUE(screen.host->findText(
      ColorPickerPanelView::mergeTitle(OverlayStrings::localized("pixel_editor_merge_color"), 12)));
  EXPECT_FALSE(screen.has("colorPicker.merge.0"));
  PanelScreen other;
  // Merging is allowed here too, but no palette is passed, and that alone removes the section.
  other.show(ColorPickerPanelView(outcomes.request(RGBA32::opaque(9, 9, 9), false, true), outcomes.onClose()));
  EXPECT_FALSE(
      other.host->findText(ColorPickerPanelView::mergeTitle(OverlayStrings::localized("pixel_editor_merge_color"), 12)))
      << "no palette, no merge section";
}

TEST(EditorPanels, TabletBelowRatioOnePointSevenPhoneFromIt) {
  struct Case {
    Size screen;
    bool tablet;
  };
  // The ratio is height over width: 1.699 is a tablet, exactly 1.7 is a phone, and 667 / 375 is
  // about 1.78, also a phone.
  for (const auto& c : {Case{{1000, 1699}, true}, Case{{1000, 1700}, false}, Case{{375, 667}, false}}) {
    Outcomes outcomes;
    PanelScreen screen;
    screen.show(ColorPickerPanelView(outcomes.request(RGBA32::opaque(9, 9, 9), false, false), outcomes.onClose()),
                c.screen);
    const Rect card = screen.frameOf("colorPicker.card");
    if (c.tablet) {
      // The tablet card keeps a fixed width of 375 however wide the screen is; here that leaves
      // 625 of the 1000 points free.
      EXPECT_EQ(card.width(), 375);
      EXPECT_NEAR(card.midY(), c.screen.height / 2, 1) << "centred";
    } else {
      // A phone card follows the screen, so the 1000-wide case expects 1000 and not the tablet's
      // 375.
      EXPECT_EQ(card.width(), c.screen.width) << "across the width";
      EXPECT_NEAR(card.maxY(), c.screen.height, 1) << "docked at the bottom";
    }
    // Nothing in this panel is tapped, so its two callbacks can stay empty.
    PanelScreen import;
    import.show(PixelEditorImportPanelView(std::nullopt, {}, {}), c.screen);
    EXPECT_EQ(import.frameOf("import.card").width(), c.tablet ? 375 : c.screen.width);
  }
}

// ---- Import panel -------------------------------------------------------------------------------

std::vector<std::uint8_t> pngOf(int width, int height) {
  // The left half is red and the right half blue, split at width / 2: for a width of 20, columns 0
  // to 9 are red.
  platform::ui::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.setPixel(
          x, y,
          x < width / 2 ? platform::ui::Bitmap::RGBA{200, 40, 40, 255} : platform::ui::Bitmap::RGBA{40, 40, 200, 255});
  return bitmap.encodePNG();
}

// The photo library, the draft store and the language are shared by the process, so SetUp and
// TearDown put them back around each test.
class ImportPanelTest : public ::testing::Test {
 protected:
  PanelScreen screen;
  std::vector<std::string> log;
  std::vector<PixelRows> chosen;

  void SetUp() override {
    // The container moves into this test's temporary directory before the store is reset, which
    // keeps its drafts apart from those of other tests.
    platform::Container::setUp(screen.dir / "container");
    PixelEditorStore::resetShared();
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the screen still exists at this
    // point.
    platform::media::PhotoLibrary::shared().reset();
    OverlayStrings::setLanguageCode(nullptr);
    PixelEditorStore::resetShared();
  }
  std::shared_ptr<PixelEditorDraft> addDraft(PixelRows pixels) {
    return PixelEditorStore::shared().createDraft("d", static_cast<std::int64_t>(pixels.size()),
                                                  RGBA32::opaque(255, 255, 255));
  }
  decl::AnyView panel(std::optional<std::string> exclude) {
    return PixelEditorImportPanelView(
        std::move(exclude),
        [this](PixelRows pixels, std::vector<RGBA32> colors) {
          chosen.push_back(pixels);
          // The first number counts rows and the second counts colours, not columns: two rows with
          // two colours read "chosen 2x2".
          log.push_back("chosen " + std::to_string(pixels.size()) + "x" + std::to_string(colors.size()));
        },
        [this] { log.push_back("close"); });
  }
  /// The photo picker's sheet.
  decl::HostingView* sheet() {
    // The windows are searched from the last to the first. The result is null while no picker is
    // open, so callers have to wait for it.
    const auto windows = platform::ui::WindowStack::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      // front() on an empty list would be undefined, so windows without a subview are skipped
      // first.
      if ((*it)->subviews().empty()) continue;
      auto* h = dynamic_cast<decl::HostingView*>((*it)->subviews().front().get());
      // The panel's own host is ruled out, and the cancel button tells the picker from other
      // hosted views.
      if (h && h != screen.host.get() && h->findNode("photo-picker-cancel")) return h;
    }
    return nullptr;
  }
  /// Opens the picker and taps the photo.
  void pick(const std::string& name) {
    screen.tap("import.photo");
    const std::string id = "photo-picker-item-" + name;
    // The sheet and its photos need not be there right after the tap, so time is moved on in small
    // steps until the item can be found.
    screen.loop.runUntil([&] {
      screen.driver->advance(0.05);
      return sheet() && sheet()->findNode(id);
    });
    // The item's frame is measured only after another half second, so that a sheet still moving in
    // has time to settle and the tap lands on the photo.
    screen.driver->advance(0.5);
    screen.driver->tap(sheet()->windowFrame(*sheet()->findNode(id)).center());
    screen.driver->advance(0.1);
  }
  void waitForImport() {
    // The end of the import is read from the loader: no ids left means finished. An import that
    // has not shown its loader yet would look finished too, so this belongs after pick().
    screen.loop.runUntil([&] {
      screen.driver->advance(0.05);
      return LoadingPanel::shared().showIds().empty();
    });
    screen.driver->advance(0.6);
  }
};

TEST_F(ImportPanelTest, DraftListLeavesOutTheOpenDraftAndSaysWhenNoneIsLeft) {
  const auto only = addDraft({{1}});
  struct Case {
    std::optional<std::string> exclude;
    std::string language;
    std::optional<std::string> empty;  // the text shown instead of the grid
  };
  // German expects the English sentence while French has its own, so the case covers the fallback
  // to English as well as a translation.
  for (const auto& c : std::vector<Case>{{std::nullopt, "en", std::nullopt},
                                         {only->id, "en", "No other draft to import"},
                                         {only->id, "de", "No other draft to import"},
                                         {only->id, "fr", "Aucun autre brouillon à importer"}}) {
    // The provider stays installed until TearDown, long after `c` is gone, so the lambda owns a
    // copy of the code instead of referring to it.
    OverlayStrings::setLanguageCode([code = c.language] { return code; });
    PanelScreen s;
    s.show(panel(c.exclude));
    s.tap("import.drafts");
    // The draft's cell must be there exactly when nothing is excluded.
    EXPECT_EQ(s.has("import.draft." + only->id), !c.exclude) << c.language;
    if (c.empty) {
      EXPECT_TRUE(s.host->findText(*c.empty)) << c.language;
    }
  }
}

TEST_F(ImportPanelTest, EveryColumnOfTheDraftGridFitsTheSheet) {
  // Three columns on a phone, four on a tablet: the last column's cells lie whole inside the
  // sheet's grid and the screen, none cut at the trailing edge.
  std::vector<std::shared_ptr<PixelEditorDraft>> drafts;
  // Five drafts are more than the widest layout has columns, so the first row is full in each case
  // and a second one begins.
  for (int i = 0; i < 5; ++i) drafts.push_back(addDraft({{1, 0}, {0, static_cast<std::int64_t>(i % 2)}}));
  struct Case {
    Size screen;
    std::size_t columns;
  };
  // 768 / 1024 is 0.75 and gives the tablet's four columns; 568 / 320 is about 1.78 and gives the
  // phone's three.
  for (const auto& c : {Case{{375, 667}, 3}, Case{{320, 568}, 3}, Case{{1024, 768}, 4}}) {
    SCOPED_TRACE(testing::Message() << c.screen.width << " x " << c.screen.height);
    PanelScreen s;
    s.show(panel(std::nullopt), c.screen);
    s.tap("import.drafts");
    const Rect grid = s.frameOf("import.grid");
    std::vector<Rect> cells;
    for (const auto& d : drafts)
      if (s.has("import.draft." + d->id)) cells.push_back(s.frameOf("import.draft." + d->id));
    // With fewer cells than columns the count of left edges below could not come out right.
    ASSERT_GE(cells.size(), c.columns);
    std::set<double> xs;
    for (const auto& cell : cells) {
      // Cells of one column share a left edge up to a fraction of a point; rounding merges them,
      // so the set's size is the number of columns.
      xs.insert(std::round(cell.minX()));
      EXPECT_GE(cell.minX(), grid.minX() - 0.5);
      EXPECT_LE(cell.maxX(), grid.maxX() + 0.5) << "a cell runs out of the grid";
      EXPECT_LE(cell.maxX(), c.screen.width);
      // The fit must not be reached by squeezing the cells to almost nothing.
      EXPECT_GT(cell.width(), 40);
    }
    EXPECT_EQ(xs.size(), c.columns);
  }
}

TEST_F(ImportPanelTest, HeaderGoesBackThenClosesAndADraftTapHandsOnItsCells) {
  const auto draft = addDraft({{1, 0}, {0, 1}});
  screen.show(panel(std::nullopt));
  screen.tap("import.drafts");
  ASSERT_TRUE(screen.has("import.draft." + draft->id));
  screen.tap("import.close");
  EXPECT_TRUE(screen.has("import.photo")) << "back to the menu";
  // Going back from the list is not a close, so nothing may have been logged.
  EXPECT_TRUE(log.empty());
  screen.tap("import.drafts");
  // The close callback only logs, so the panel stays up and still shows the list; that is why the
  // draft can be tapped below without opening the list again.
  screen.tapAt({20, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"close"})) << "the backdrop closes from the list";
  log.clear();
  screen.tap("import.draft." + draft->id);
  EXPECT_EQ(log, (std::vector<std::string>{"chosen 2x2", "close"}));
  EXPECT_EQ(chosen.back(), draft->pixels);
  log.clear();
  // Two taps give one "close": the first only returns from the list to the menu.
  screen.tap("import.close");
  screen.tap("import.close");
  EXPECT_EQ(log, (std::vector<std::string>{"close"})) << "from the menu the header closes";
}

TEST_F(ImportPanelTest, APickedPhotoIsConvertedAndHandedOn) {
  // The centred square of a 20 x 16 picture is 16 x 16, which leaves out two columns on either
  // side.
  platform::media::PhotoLibrary::shared().setScripted({{"sprite.png", pngOf(20, 16)}});
  screen.show(panel(std::nullopt));
  pick("sprite.png");
  waitForImport();
  // One entry for the chosen cells and one for the close, in that order; the assertion guards
  // log[1].
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "close");
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].size(), 16u) << "a small picture is taken cell for cell from its centred square";
}

TEST_F(ImportPanelTest, ABrokenPhotoGivesNothingAndCanBePickedAgain) {
  platform::media::PhotoLibrary::shared().setScripted({{"broken.png", std::vector<std::uint8_t>{9, 9, 9}},
                                                       {"empty.png", std::vector<std::uint8_t>{}},
                                                       {"gone.png", std::nullopt}});
  screen.show(panel(std::nullopt));
  // The same broken photo is picked twice in a row to show that a failure leaves the photo button
  // working. The entry with nullopt stands for a photo that has no bytes to give.
  for (const char* name : {"broken.png", "broken.png", "gone.png"}) {
    pick(name);
    waitForImport();
    EXPECT_TRUE(log.empty()) << name;
    EXPECT_TRUE(screen.has("import.photo")) << "the panel stays on its menu";
    EXPECT_TRUE(LoadingPanel::shared().showIds().empty()) << "the loader went";
  }
}

struct Switchable : decl::View<Switchable> {
  decl::AnyView content;
  // Each evaluation of the body stores the binding of `shown` here, so a test holding the pointer
  // can switch the view from outside. It is empty until the body has run once.
  std::shared_ptr<std::optional<decl::Binding<bool>>> flag;
  decl::State<bool> shown{true};
  decl::AnyView body() const {
    *flag = shown.binding();
    // Switching to false swaps the content for a plain colour, which removes the panel while its
    // host and loop live on.
    return *shown ? content : decl::AnyView(platform::ui::Color::whiteColor());
  }
};

TEST_F(ImportPanelTest, AnImportEndingAfterThePanelWentReachesNothingButHidesItsLoader) {
  // The photo's load is held back until the editor has closed the panel.
  std::promise<void> closed;
  // The lambda below captures by copy and a plain future cannot be copied, so a shared one is
  // made.
  auto loadMayAnswer = closed.get_future().share();
  // The load blocks until the test fulfils the promise, so it has to run on another thread than
  // the test; the flag is atomic because both touch it.
  std::atomic<bool> loading{false};
  platform::media::PhotoLibrary::shared().setScripted({{"sprite.png", pngOf(20, 16), [loadMayAnswer, &loading] {
                                                          loading = true;
                                                          loadMayAnswer.wait();
                                                        }}});
  auto flag = std::make_shared<std::optional<decl::Binding<bool>>>();
  screen.show(Switchable{{}, panel(std::nullopt), flag});
  pick("sprite.png");
  // The panel may go only once the load has really begun; otherwise the test would not cover an
  // import cut off midway.
  screen.loop.runUntil([&] {
    screen.driver->advance(0.05);
    return loading.load();
  });
  ASSERT_FALSE(LoadingPanel::shared().showIds().empty()) << "the import is under way";
  (*flag)->set(false);
  screen.driver->advance(0.1);
  // The load is released only after the panel has been removed, so its result arrives when nobody
  // is left to take it.
  closed.set_value();
  waitForImport();
  // Neither the chosen cells nor a close may be reported for a panel that is gone.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
}

}  // namespace
}  // namespace dotwell
