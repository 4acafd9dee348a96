// The profile screen's layout and routing over scripted services: columns by screen shape, the
// tabs in baby mode, the empty state, bookmarked books and single drawings, the policy a restart
// hands on, the drafts tab the pixel editor asks for, and the header.
#include "ProfileTestSupport.h"

#include <Profile/ProfileCells.h>
#include <Profile/ProfileTab.h>
#include <Profile/ProfileView.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/UI/Graphics/Text.h>
#include <Theme/AppFont.h>

#include <algorithm>
#include <set>
#include <span>

namespace dotwell::test {
namespace {

// The drawing is the same 2 x 2, two-colour one for every id. Progress, completion and painted
// indices are taken as given and not checked against each other, so a test can set just the one it
// looks at.
GameSaveRecord save(const std::string& id, double progress, bool complete, std::vector<std::int64_t> painted = {}) {
  GameSaveRecord r;
  r.drawingId = id;
  r.drawing = DrawingRaw{id, std::nullopt, {{"1", "#FF0000"}, {"2", "#00FF00"}}, {{1, 2}, {2, 1}}};
  r.paintedIndices = std::move(painted);
  r.progress = progress;
  r.complete = complete;
  return r;
}

// `book` is not derived from the number of pages: a project with several pages is a book only when
// the caller says so. The pages may be empty.
ProfileProjectRecord project(const std::string& id, std::vector<GameSaveRecord> pages, bool book = false) {
  ProfileProjectRecord p;
  p.projectId = id;
  p.isBook = book;
  p.pages = std::move(pages);
  return p;
}

// With `pages` above 0 the drawings go into `data.pages` and the post's own colours and matrix
// stay unset; with 0 it is the other way round. `bookmark("x", 1)` and `bookmark("x", 0)`
// therefore both stand for one drawing, but in different shapes. The local id differs from the
// post id, so a test can tell which one the code used.
CatalogPost bookmark(const std::string& id, int pages) {
  CatalogPost post;
  post.post_id = id;
  post.local_id = "local-" + id;
  if (pages > 0) {
    std::vector<BookPage> list(static_cast<std::size_t>(pages));
    for (int i = 0; i < pages; ++i) {
      list[static_cast<std::size_t>(i)].colors = {{"1", "#112233"}};
      list[static_cast<std::size_t>(i)].matrix = {{1, 1}, {1, 0}};
    }
    post.data.pages = list;
  } else {
    post.data.colors = std::map<std::string, std::string>{{"1", "#112233"}};
    post.data.matrix = std::vector<std::vector<std::int64_t>>{{1, 1}, {1, 0}};
  }
  return post;
}

TEST(ProfileTabTest, TabsTextsSourcesAndColumns) {
  // Each tab's name must lead back to the same tab. The next check shows that a name differing
  // only in its capital finds none.
  for (const auto tab : visibleProfileTabs(false)) EXPECT_EQ(profileTabFromString(toString(tab)), tab);
  EXPECT_EQ(profileTabFromString("Drafts"), std::nullopt);
  EXPECT_EQ(visibleProfileTabs(true),
            (std::vector<ProfileTab>{ProfileTab::inProgress, ProfileTab::completed, ProfileTab::saved}));
  EXPECT_EQ(profileTabSource(ProfileTab::saved), Analytics::DrawingStartedSource::profileBookmarked);
  EXPECT_EQ(profileTabSource(ProfileTab::drafts), Analytics::DrawingStartedSource::profilePixelEditor);

  struct Case {
    Size screen;
    int columns;
  };
  // The cases close in on a height of 1.7 times the width: 1700 / 1000 is exactly 1.7 and gives
  // two columns, 1699 / 1000 is just below and gives four. A width of 0 gives four columns,
  // although such a screen is taller than any ratio.
  const Case cases[] = {{{390, 844}, 2},   {{820, 1180}, 4}, {{1000, 1700}, 2},
                        {{1000, 1699}, 4}, {{0, 1}, 4},      {{0.5, 3}, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(profileGridColumnCount(c.screen), c.columns) << c.screen.width << "x" << c.screen.height;
}

TEST(ProfileTabTest, UserNamesCountWhatAPersonSees) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The valid range is 4 to 30 visible characters, with both ends tried. Three emoji are 12 bytes
  // in UTF-8 and three accented letters are 6 code points, so counting bytes or code points would
  // wrongly accept them. The family is five code points joined into one visible character, which
  // makes four with "abc".
  const Case cases[] = {{"abc", false},
                        {"abcd", true},
                        {std::string(30, 'x'), true},
                        {std::string(31, 'x'), false},
                        {"\U0001F600\U0001F600\U0001F600\U0001F600", true},       // four emoji
                        {"\U0001F600\U0001F600\U0001F600", false},                // three
                        {"e\u0301e\u0301e\u0301", false},                         // three accented letters
                        {"\U0001F468\u200D\U0001F469\u200D\U0001F467abc", true},  // a family and three letters
                        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(isValidProfileUsername(c.name), c.valid) << c.name;
}

TEST(ProfileCellsTest, ThumbnailKeysAndBookLooks) {
  // The key ends in the number of painted cells, not in an index: {0, 3, 5} gives p3. It changes
  // as painting goes on, so a thumbnail cached under an earlier count is not taken for the current
  // one.
  EXPECT_EQ(paintedThumbnailKey(save("d7", 0.5, false, {0, 3, 5})), "d7_bg_p3");
  EXPECT_EQ(paintedThumbnailKey(save("d7", 0, false)), "d7_bg_p0");
  EXPECT_EQ(savedBookThumbnail(nullptr), SavedBookThumbnail::grey);
  // One save for each look: complete, started, and saved without progress. The last must look the
  // same as a book with no save at all.
  const auto done = save("a", 1, true), started = save("b", 0.3, false), fresh = save("c", 0, false);
  EXPECT_EQ(savedBookThumbnail(&done), SavedBookThumbnail::color);
  EXPECT_EQ(savedBookThumbnail(&started), SavedBookThumbnail::painted);
  EXPECT_EQ(savedBookThumbnail(&fresh), SavedBookThumbnail::grey);
  EXPECT_EQ(savedCellDrawing(bookmark("book", 2)).id, "book_0") << "a book shows its first page";
  EXPECT_EQ(savedCellDrawing(bookmark("one", 1)).id, "one") << "a one-page book is the post itself";
  EXPECT_EQ(savedCellDrawing(bookmark("single", 0)).id, "single");
}

class ProfileScreenTest : public ProfileFixture {
 protected:
  // The number of distinct left edges is the number of columns. Edges are rounded to whole points,
  // so that fractions from the layout do not split one column into two. Projects without a visible
  // cell are skipped before their frame is asked for.
  std::set<double> cellColumns() {
    std::set<double> xs;
    for (const auto& p : services->inProgress) {
      if (shows("profile.cell." + p.projectId)) xs.insert(std::round(frameOf("profile.cell." + p.projectId).minX()));
    }
    return xs;
  }
};

TEST_F(ProfileScreenTest, TwoColumnsOnAPhoneAndFourOnATablet) {
  // Eight projects fill two rows even at four columns, so the count comes from the grid and not
  // from a shortage of cells.
  for (int i = 0; i < 8; ++i)
    services->inProgress.push_back(project("p" + std::to_string(i), {save("d" + std::to_string(i), 0.4, false, {0})}));
  services->inProgress.push_back(project("empty", {}));
  show(decl::AnyView(ProfileView()));
  advance(0.6);
  EXPECT_EQ(cellColumns().size(), 2u);
  EXPECT_FALSE(shows("profile.cell.empty")) << "a project without pages shows no cell";

  // `show` puts the design scale and the screen size into the view when it is called, so the view
  // has to be shown again after the device changes.
  useDevice(platform::ui::TestDriver::customDevice({820, 1180}, 1));
  show(decl::AnyView(ProfileView()));
  advance(0.6);
  EXPECT_EQ(cellColumns().size(), 4u);
}

TEST_F(ProfileScreenTest, TheUsernameTakesTheLabelsRoomBeforeShrinking) {
  // The name has the label but its avatar: a short one at full size, the longest the sign-up
  // offers shrunk no further than it must, and never into less room than it needs at its smallest.
  services->state = MyProfileStore::ProfileState::complete;
  for (const char* name : {"Rozud1234", "RozudOvezid7XR43R"}) {
    SCOPED_TRACE(name);
    services->shownProfile->username = name;
    show(decl::AnyView(ProfileView()));
    advance(0.3);
    const auto label = frameOf("profile.identity");
    const auto text = frameOf("profile.username");
    // Taking the scale from the measured label keeps the numbers below in design units. A label
    // 215 wide gives s = 1.
    const double s = label.width() / 215;  // the label, 203s, after its leading padding of 12s
    platform::ui::TextStyle style;
    style.font = AppFont::appRounded(17 * s, platform::ui::FontWeight::Bold);
    // The name's width at full size, before any shrinking. At s = 1 the label leaves 215 - 60 =
    // 155 for it: a name 100 wide must get at least 90, one 200 wide at least 139.5.
    const double whole = platform::ui::TextLayout(name, style).size().width;
    // Padding 12s, avatar 40s, spacing 8s: what is left of the label is the name's (shrinking
    // to fit goes in small steps, so a little of it may stay free).
    EXPECT_GE(text.width(), 0.9 * std::min(whole, label.width() - 60 * s))
        << "the name was given less room than it has";
  }
}

TEST_F(ProfileScreenTest, BabyModeHidesDraftsSettingsEditingAndTheCard) {
  services->state = MyProfileStore::ProfileState::complete;
  show(decl::AnyView(ProfileView()));
  EXPECT_TRUE(shows("profile.tab.drafts"));
  EXPECT_TRUE(shows("profile.settings"));
  EXPECT_TRUE(shows("profile.pencil"));
  // The drafts tab is selected first, so that baby mode takes away the very tab being shown and
  // the screen has to move to another.
  tap("profile.tab.drafts");
  advance(0.5);

  // The plain flag and the published value change together, so the screen gets the same answer
  // from either before it refreshes.
  services->baby = true;
  services->babyPublished.set(true);
  refresh();
  EXPECT_FALSE(shows("profile.tab.drafts"));
  EXPECT_FALSE(shows("profile.settings"));
  EXPECT_FALSE(shows("profile.pencil"));
  EXPECT_TRUE(shows("profile.content.inProgress")) << "the drafts tab gave way to in progress";

  // Baby mode is still on here: being signed out without a profile must not bring up the card or
  // the sign-up button.
  services->state = MyProfileStore::ProfileState::noProfile;
  services->signedIn = false;
  refresh();
  EXPECT_FALSE(shows("profile.card"));
  EXPECT_FALSE(shows("profile.signUp"));
}

TEST_F(ProfileScreenTest, AnEmptyTabLeadsToTheCatalog) {
  show(decl::AnyView(ProfileView()));
  advance(0.6);
  // The scripted services were given no projects, bookmarks or drafts, so each of these tabs has
  // nothing to list. The loop ends on drafts, where the explore button is then tapped.
  for (const char* tab : {"profile.tab.completed", "profile.tab.saved", "profile.tab.drafts"}) {
    tap(tab);
    EXPECT_TRUE(shows("profile.empty")) << tab;
  }
  tap("profile.empty.explore");
  EXPECT_EQ(services->calls.back(), "selectCatalog");
}

TEST_F(ProfileScreenTest, BookmarkedBooksOfSeveralPagesSendTheViewFeedbackAndOpenTheBook) {
  services->saved = {bookmark("single", 1), bookmark("book", 3)};
  show(decl::AnyView(ProfileView()));
  tap("profile.tab.saved");
  advance(0.6);
  tap("profile.cell.single");
  advance(0.5);
  EXPECT_TRUE(shows("preview.close")) << "a one-page book opens the drawing preview";
  // Nothing at all may have been recorded so far. This also lets the later check on the first
  // recorded call speak for the tap on the book.
  EXPECT_TRUE(services->calls.empty()) << "and sends no view feedback";
  // The preview has to be gone before the next cell is tapped.
  tap("preview.close");
  advance(0.6);
  EXPECT_FALSE(shows("preview.close"));

  tap("profile.cell.book");
  advance(0.5);
  ASSERT_FALSE(services->calls.empty());
  EXPECT_EQ(services->calls.front(), "viewPost book");
  EXPECT_TRUE(shows("book.detail"));
}

/// The saves the detail sheet reads its completion from.
class RecordsStore final : public ProjectStore {
 public:
  // Filled by the test, keyed by drawing id, before anything subscribes.
  Records held;
  const Records& records() const override { return held; }
  platform::Publisher<Records> recordsPublisher() const override {
    // The records are copied when the publisher is made. Each subscriber gets that copy once, at
    // once, and later changes to `held` do not reach it; hence the empty cancellable.
    return platform::Publisher<Records>([r = held](platform::Publisher<Records>::Sink sink) {
      sink(r);
      return platform::AnyCancellable();
    });
  }
};

TEST_F(ProfileScreenTest, RestartHandsAlwaysAndPlayAfterFirstDrawing) {
  services->inProgress = {project("p1", {save("d1", 0.4, false, {0})})};
  services->completed = {project("p2", {save("d2", 1, true)})};
  auto store = std::make_shared<RecordsStore>();
  // The same saves are in the services' lists, which fill the tabs, and in this store, under the
  // ids the pages carry.
  store->held["d1"] = std::make_shared<const GameSaveRecord>(save("d1", 0.4, false, {0}));
  store->held["d2"] = std::make_shared<const GameSaveRecord>(save("d2", 1, true));
  ProjectStore::setShared(store);
  // A failed `ASSERT` leaves the test early. The destructor still takes the store away, so it does
  // not leak into the next test.
  struct Reset {
    ~Reset() { ProjectStore::setShared(nullptr); }
  } reset;
  struct Case {
    const char* tab;
    const char* cell;
    std::vector<std::string> taps;
    DrawingStartInterstitialPolicy policy;
    Analytics::DrawingStartedSource source;
  };
  // Playing on takes one tap, while restarting a completed drawing has to be confirmed. Each way
  // must reach the game with its own policy and source.
  const Case cases[] = {
      {"profile.tab.inProgress",
       "profile.cell.p1",
       {"preview.play"},
       DrawingStartInterstitialPolicy::afterFirstDrawing,
       Analytics::DrawingStartedSource::profileOngoing},
      {"profile.tab.completed",
       "profile.cell.p2",
       {"preview.restart", "preview.restart.confirm"},
       DrawingStartInterstitialPolicy::always,
       Analytics::DrawingStartedSource::profileCompleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // Without this the second case could pass on the game the first one opened.
    services->lastGame.reset();
    show(decl::AnyView(ProfileView()));
    tap(c.tab);
    advance(0.6);
    tap(c.cell);
    advance(0.5);
    for (const auto& button : c.taps) {
      // The test stops at a missing button, since the taps after it would have nothing to act on.
      ASSERT_TRUE(shows(button)) << button;
      tap(button);
      advance(0.2);
    }
    advance(1);
    ASSERT_TRUE(services->lastGame) << "the game screen opened";
    EXPECT_EQ(services->lastGame->startInterstitialPolicy, c.policy);
    EXPECT_EQ(services->lastGame->source, c.source);
    EXPECT_TRUE(services->lastGame->fromCatalog);
  }
}

TEST_F(ProfileScreenTest, TheDraftsTabIsSelectedOnceAfterTheEditorAsks) {
  // The request is a static flag, so it can be set before a view exists. The screen has to clear
  // it on use, or it would select drafts on every later visit and in later tests.
  ProfileView::draftsTabRequested = true;
  show(decl::AnyView(ProfileView()));
  advance(0.6);
  EXPECT_TRUE(shows("profile.content.drafts"));
  EXPECT_FALSE(ProfileView::draftsTabRequested);
  tap("profile.tab.saved");
  // Going from false to true plays leaving the profile tab and coming back to it.
  services->tabPublished.set(false);
  services->tabPublished.set(true);
  settle();
  EXPECT_TRUE(shows("profile.content.saved")) << "a later visit keeps the player's tab";
}

TEST_F(ProfileScreenTest, TheHeaderShowsTheTitleUntilTheProfileIsLoaded) {
  services->shownProfile.reset();
  show(decl::AnyView(ProfileView()));
  EXPECT_TRUE(shows("profile.title"));
  EXPECT_FALSE(shows("profile.identity"));
  // The profile arrives while the screen is up. Only the refresh tells the screen, which is not
  // shown anew.
  services->shownProfile = DotwellProfile{.username = "Painter99"};
  refresh();
  EXPECT_TRUE(shows("profile.identity"));
  EXPECT_TRUE(showsText("Painter99"));
}

TEST_F(ProfileScreenTest, TheAvatarShowsItsPictureAndThePlaceholderWhenItDoesNotLoad) {
  const auto picture = platform::Container::shared().documents() / "avatar.jpg";
  const auto jpeg = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 48, 48);
  platform::writeFileAtomically(picture, std::as_bytes(std::span(jpeg)));
  struct Case {
    const char* name;
    std::optional<std::string> url;
    const char* shown;
  };
  const Case cases[] = {
      {"loaded", "file://" + picture.string(), "profile.avatar.picture"},
      {"no URL", std::nullopt, "profile.avatar.placeholder"},
      {"not a picture", "file://" + (platform::Container::shared().documents() / "missing.jpg").string(),
       "profile.avatar.placeholder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services->shownProfile = DotwellProfile{.username = "Painter99", .pictureFileId = std::string("file-1")};
    services->avatarUrl = c.url;
    show(decl::AnyView(ProfileView()));
    // Loading may take several passes of the loop, so the test waits for the expected element and
    // does not look just once.
    loop.runUntil([&] {
      settle();
      return shows(c.shown) && (c.url == std::nullopt || std::string(c.shown) != "profile.avatar.placeholder" ||
                                std::count(services->calls.begin(), services->calls.end(), "avatarURL file-1") > 0);
    });
    // The placeholder can be up before loading has ended. The further passes give a late result
    // time to replace it before the final check.
    for (int i = 0; i < 20; ++i) settle();
    EXPECT_TRUE(shows(c.shown));
    // The next case must start without the picture or placeholder of this one on screen.
    clearScreen();
  }
}

}  // namespace
}  // namespace dotwell::test
