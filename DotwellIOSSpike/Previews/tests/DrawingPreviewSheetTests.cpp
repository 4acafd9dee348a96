// The drawing detail sheet headless, over scripted services, save store and community bridge:
// play (with the rewarded video of a locked drawing), closing once, bookmarks, the draft menu with
// rename, duplicate and delete, archiving a project, restart, share, the eye rolling back when the
// status update is not confirmed, the report panel (choice, send, outcome, close) and the
// visibility panel, the editor request, and the helpers (palette, names, scaling).
#include <Previews/DrawingPreviewView.h>
#include <Previews/ReportPanelView.h>

#include <Content/AIGenerationAnalytics.h>
#include <Content/ProjectStore.h>
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/PanelCenter.h>
#include <Previews/PreviewGPU.h>

#include <Platform/GPU/Device.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include "ScriptedProjectStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;

/// Records every call the sheet makes of its services.
class SheetServices final : public DrawingPreviewServices {
 public:
  // The answer for a drawing that is not free; `unlockState` reports a free one as unlocked
  // whatever stands here.
  DrawingPreviewUnlock unlock = DrawingPreviewUnlock::unlocked;
  bool rewardGranted = false;
  bool baby = false;
  std::set<std::string> bookmarked;
  std::optional<DotwellProfile> me;
  // Videos, unlocks and bookmark toggles in the order they happen. Editor requests and
  // achievements go to their own fields, so a test can compare this list exactly.
  std::vector<std::string> calls;
  std::vector<DrawingEditorRequest> editorRequests;
  std::int64_t shares = 0;

  bool babyMode() const override { return baby; }
  DrawingPreviewUnlock unlockState(const std::string&, bool free) const override {
    return free ? DrawingPreviewUnlock::unlocked : unlock;
  }
  bool isBookmarked(const std::string& postId) const override { return bookmarked.contains(postId); }
  std::optional<DotwellProfile> signedInProfile() const override { return me; }
  // One row of two pixels, red on the left and blue on the right, the same colours as the top row
  // of `drawing()`. The post passed in makes no difference.
  std::optional<platform::ui::Image> postColorImage(const CatalogPost&) const override {
    platform::ui::Bitmap two(2, 1);
    two.setPixel(0, 0, {255, 0, 0, 255});
    two.setPixel(1, 0, {0, 0, 255, 255});
    return platform::ui::Image(std::move(two), 1);
  }
  // The call is logged before the outcome is given, so a refused reward still leaves its "video"
  // entry. The body never suspends, so the answer needs no time on the virtual clock.
  platform::Task<bool> showRewardedUnlock(std::string postId) override {
    calls.push_back("video " + postId);
    co_return rewardGranted;
  }
  void unlockDrawing(const std::string& postId) override { calls.push_back("unlock " + postId); }
  void toggleBookmark(const CatalogPost& post) override {
    calls.push_back("bookmark " + post.post_id);
    // `erase` returns how many entries it removed. Zero means the post was not bookmarked, so it
    // is inserted; one means the toggle has already taken it out.
    if (!bookmarked.erase(post.post_id)) bookmarked.insert(post.post_id);
  }
  void openPixelEditor(const DrawingEditorRequest& request) override { editorRequests.push_back(request); }
  void incrementAchievement(std::string_view id, std::int64_t amount) override {
    // Amounts are summed, not calls counted: two shares of 1 and one share of 2 both give 2. Other
    // achievement ids are dropped.
    if (id == "AchievementShare") shares += amount;
  }
};

/// The community library as far as the sheet reads and changes it.
class SheetBridge final : public MurraBridge {
 public:
  // The answer `updatePostStatusAndWait` gives; false plays a change that was never confirmed,
  // which the eye has to roll back.
  bool confirmStatus = true;
  std::vector<std::string> calls;
  std::map<std::string, DotwellProject> projects;
  // Keyed by remote id, while each post also carries its own `localId`; a test has to keep the key
  // and the post's `remoteId` the same.
  std::map<std::string, DotwellPost> posts;
  std::map<std::string, DotwellProfile> profiles;

  // An unknown id gives a default project, not a failure, since this call has no empty result; the
  // two post lookups return nullopt instead.
  DotwellProject projectByLocalId(const std::string& id) override {
    const auto it = projects.find(id);
    return it == projects.end() ? DotwellProject{} : it->second;
  }
  std::optional<DotwellPost> postByRemoteId(const std::string& id) override {
    const auto it = posts.find(id);
    return it == posts.end() ? std::nullopt : std::optional<DotwellPost>(it->second);
  }
  DotwellProfile profileByLocalId(const std::string& id) override {
    const auto it = profiles.find(id);
    return it == profiles.end() ? DotwellProfile{} : it->second;
  }
  // The map is keyed by remote id, so a local id is found by walking all posts; the first match in
  // key order wins.
  std::optional<DotwellPost> postByLocalId(const std::string& id) override {
    for (const auto& [remote, post] : posts)
      if (post.localId == id) return post;
    return std::nullopt;
  }
  void executeProjectArchive(const std::string& id) override { calls.push_back("archive " + id); }
  /// Reports take `reportSeconds` of the virtual clock and end with `reportAccepted`.
  bool reportAccepted = true;
  double reportSeconds = 1;
  platform::Task<bool> reportPost(std::string postId, std::string reasonType, std::string details) override {
    // Logged before the wait, so a second report started while the first is still sleeping would
    // show up as a second entry.
    calls.push_back("report " + postId + " " + reasonType + " [" + details + "]");
    // The seconds are a double so that a test can write fractions; they are cast down to the
    // clock's nanoseconds. The test has to advance the driver past this time before the outcome
    // arrives.
    co_await platform::sleep(
        std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(reportSeconds)));
    co_return reportAccepted;
  }
  // Answers at once and ignores the last argument, so a test sees the state after the confirmation
  // or the rollback without waiting for it.
  platform::Task<bool> updatePostStatusAndWait(std::string postId, bool publish, double) override {
    calls.push_back("status " + postId + (publish ? " published" : " private"));
    co_return confirmStatus;
  }
};

// Keeps each activity report as one string, the kind, a space and then the content, so tests can
// look for an event name or a piece of its JSON with a plain text search.
class SheetReports final : public ActivityReportSender {
 public:
  std::vector<std::string> kinds;
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    kinds.push_back(kind + " " + content);
  }
  // A substring match over kind and content together: it tells that an event was sent at least
  // once, not how often. Tests that need the number count the entries of `kinds` themselves.
  bool sent(std::string_view event) const {
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const std::string& k) { return k.find(event) != std::string::npos; });
  }
};

// Shared ground of the sheet tests: it registers the doubles as the process-wide services, mounts
// the sheet in a driven window and records what its two callbacks deliver.
class DrawingPreviewSheetTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the driver is built on this loop and must not outlive
  // it.
  platform::test::TestLoop loop;
  platform::test::TempDir container;
  // Shared pointers, because the same objects are handed to the `setShared` registries while the
  // test keeps changing and reading them.
  std::shared_ptr<SheetServices> services = std::make_shared<SheetServices>();
  std::shared_ptr<SheetBridge> bridge = std::make_shared<SheetBridge>();
  std::shared_ptr<test::ScriptedProjectStore> store = std::make_shared<test::ScriptedProjectStore>();
  std::shared_ptr<SheetReports> reports = std::make_shared<SheetReports>();
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;
  std::vector<std::pair<std::string, DrawingPreviewPlayAction>> played;
  // Counts the calls of the close callback. The callback removes nothing, so the view stays
  // mounted and a second close would be counted too.
  int closed = 0;

  void SetUp() override {
    // The sheet's drafts are the draft store's, over this test's own container.
    platform::Container::setUp(container.path());
    // Comes after the container is set, so that the draft store works over this test's folder and
    // carries no drafts over from the test before.
    PixelEditorStore::resetShared();
    DrawingPreviewServices::setShared(services);
    MurraBridge::setShared(bridge);
    ProjectStore::setShared(store);
    ActivityReportSender::setShared(reports);
  }
  void TearDown() override {
    // The view and its window go first, while the services they may still call are registered;
    // unregistering earlier would leave a live sheet without its doubles.
    host.reset();
    driver.reset();
    // Drawing already handed to the GPU and tasks still queued on the loop are finished here,
    // before the shared objects they might use are taken away.
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
    ActivityReportSender::setShared(nullptr);
    ProjectStore::setShared(nullptr);
    MurraBridge::setShared(nullptr);
    DrawingPreviewServices::setShared(nullptr);
    // These objects live as long as the process, so exports, toasts, loading overlays and drafts
    // left in them would leak into the next test.
    platform::system::ShareSheet::shared().reset();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    PixelEditorStore::resetShared();
  }
  /// A draft of the store named `name`; its id.
  static std::string storedDraft(std::string name) {
    // Goes through the shared store, so it must run after `SetUp` and before `show`, which expects
    // the draft to be there when the sheet opens.
    return PixelEditorStore::shared().createDraft(std::move(name), 16, RGBA32{255, 255, 255, 255})->id;
  }

  // A two by two checkerboard: cell value 1 means the colour under key "1", so the rows read red,
  // blue and blue, red. The post id and the local id differ ("d1" and "local-d1"), which lets a
  // test tell which of them a call carried.
  static CatalogPost drawing(std::string id) {
    CatalogPost post;
    post.post_id = std::move(id);
    post.local_id = "local-" + post.post_id;
    post.data.colors = std::map<std::string, std::string>{{"1", "#FF0000"}, {"2", "#0000FF"}};
    post.data.matrix = std::vector<std::vector<std::int64_t>>{{1, 2}, {2, 1}};
    return post;
  }
  // Mounts a new sheet in a new window and replaces the one before, so tests may call it in a
  // loop. It does not reset `played`, `closed` or the doubles; a looping test clears what it
  // compares.
  void show(CatalogPost post, bool projectMode = false, std::optional<std::string> draftId = std::nullopt) {
    driver = std::make_unique<platform::ui::TestDriver>(loop, platform::DeviceProfile::phone());
    host = std::make_shared<decl::HostingView>(decl::AnyView(DrawingPreviewView(
        std::move(post), projectMode, std::move(draftId),
        [this](const CatalogPost& p, DrawingPreviewPlayAction action) { played.emplace_back(p.post_id, action); },
        [this] { ++closed; })));
    driver->install(host);
    driver->advance(0.5);  // the card has slid up
  }
  bool has(std::string_view id) const { return host->findNode(id) != nullptr; }
  // Taps where the node is drawn, so the touch goes through real hit testing and something lying
  // over the node would take it. The assertion leaves this helper alone; the test itself runs on
  // after a missing node.
  void tap(std::string_view id) {
    auto* node = host->findNode(id);
    ASSERT_NE(node, nullptr) << id;
    driver->tap(host->windowFrame(*node).center());
    // Half a second of virtual time lets animations and the tasks started by the tap go on before
    // the test looks at the result.
    driver->advance(0.5);
  }
  // Alerts live in windows of their own, so the window stack is searched and not the host. The
  // pointer is borrowed: ask again after every choice, because the next step may show a different
  // alert.
  static platform::ui::AlertController* shownAlert() {
    for (const auto& w : platform::ui::WindowStack::shared().windows()) {
      if (auto* c = dynamic_cast<platform::ui::AlertController*>(w->rootViewController().get())) return c;
    }
    return nullptr;
  }
  /// Chooses the shown alert's button titled `key` (texts read as their keys here).
  void choose(std::string_view key) {
    auto* alert = shownAlert();
    ASSERT_NE(alert, nullptr) << key;
    for (std::size_t i = 0; i < alert->actions().size(); ++i) {
      if (alert->actions()[i].title == key) {
        // The action may dismiss this alert or put another in its place, so the loop returns
        // straight away and does not touch `alert` again.
        alert->performAction(i);
        driver->advance(0.5);
        return;
      }
    }
    FAIL() << "no button " << key;
  }
};

TEST_F(DrawingPreviewSheetTest, PlayHandsTheChoiceOnAndALockedDrawingAsksForAVideoFirst) {
  struct Case {
    const char* name;
    DrawingPreviewUnlock unlock;
    bool granted;
    std::vector<std::string> calls;
    bool plays;
    bool unlockedWithVideo;
  };
  const std::vector<Case> cases = {
      {"unlocked", DrawingPreviewUnlock::unlocked, false, {}, true, false},
      {"locked, reward granted", DrawingPreviewUnlock::locked, true, {"video d1", "unlock d1"}, true, true},
      {"locked, no reward", DrawingPreviewUnlock::locked, false, {"video d1"}, false, false},
      {"lists not loaded", DrawingPreviewUnlock::pending, true, {}, false, false},
  };
  for (const auto& c : cases) {
    // The doubles live through all cases, so their log and both results are cleared before each
    // one.
    services->calls.clear();
    services->unlock = c.unlock;
    services->rewardGranted = c.granted;
    played.clear();
    closed = 0;
    show(drawing("d1"));
    tap("preview.play");
    // Time on top of the half second in `tap`: a locked drawing goes through the video, the unlock
    // and then the play, one after the other.
    driver->advance(0.5);
    EXPECT_EQ(services->calls, c.calls) << c.name;
    // An assertion, not an expectation, because the next block reads `played[0]`, which does not
    // exist when nothing was played.
    ASSERT_EQ(played.size(), c.plays ? 1u : 0u) << c.name;
    if (c.plays) {
      EXPECT_EQ(played[0].second, DrawingPreviewPlayAction::play(c.unlockedWithVideo)) << c.name;
    }
    EXPECT_EQ(closed, c.plays ? 1 : 0) << c.name << ": the sheet closes only after a play";
  }
}

TEST_F(DrawingPreviewSheetTest, ClosingTwiceQuicklyClosesOnce) {
  show(drawing("d1"));
  auto* node = host->findNode("preview.close");
  ASSERT_NE(node, nullptr);
  // Measured once, before the first tap: the card starts to leave after it, and the second tap
  // must land on the same point of the screen.
  const auto at = host->windowFrame(*node).center();
  driver->tap(at);
  // Much shorter than the half second `tap` waits, so the second touch comes while the sheet is
  // still closing.
  driver->advance(0.05);
  driver->tap(at);
  driver->advance(1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(played.empty());
}

TEST_F(DrawingPreviewSheetTest, BookmarkTogglesAndReportsTheNewState) {
  show(drawing("d1"));
  // The suffix names the state before the tap: the post starts without a bookmark, so the button
  // is found under "off".
  tap("preview.bookmark.off");
  EXPECT_EQ(services->calls, (std::vector<std::string>{"bookmark d1"}));
  EXPECT_TRUE(reports->sent("drawing_bookmark"));
  EXPECT_EQ(closed, 0);
}

TEST_F(DrawingPreviewSheetTest, DraftMenuRenamesWithTrimmedNamesDuplicatesAndDeletes) {
  const auto id = storedDraft("Cat");
  auto& drafts = PixelEditorStore::shared();
  show(drawing("d1"), false, id);
  // A stored draft is started and has no bookmark; the same sheet without one shows "preview.play"
  // instead.
  EXPECT_TRUE(has("preview.start"));
  EXPECT_FALSE(has("preview.bookmark.off"));

  tap("preview.more");
  choose("drawing_preview_rename_button");
  // The menu entry and the confirm button of the rename share one title. The first `choose` picks
  // the entry, and the alert fetched here is the second one, with the text field.
  auto* rename = shownAlert();
  ASSERT_NE(rename, nullptr);
  ASSERT_EQ(rename->textFields().size(), 1u);
  EXPECT_EQ(rename->textFields().front()->text(), "Cat");
  // Spaces and a tab surround the name; "Black cat" is expected, so the ends are trimmed and the
  // space inside stays.
  rename->textFields().front()->setText("  Black cat\t ");
  choose("drawing_preview_rename_button");
  EXPECT_EQ(drafts.draftWithId(id)->name, "Black cat");

  // A blank name changes nothing.
  tap("preview.more");
  choose("drawing_preview_rename_button");
  shownAlert()->textFields().front()->setText("   ");
  choose("drawing_preview_rename_button");
  EXPECT_EQ(drafts.draftWithId(id)->name, "Black cat");

  // A long name is kept whole.
  const std::string longName = "Black cat " + std::string(150, 'z');
  tap("preview.more");
  choose("drawing_preview_rename_button");
  shownAlert()->textFields().front()->setText(longName);
  choose("drawing_preview_rename_button");
  EXPECT_EQ(drafts.draftWithId(id)->name, longName);
  // Puts the short name back, so that the name of the copy made next is easy to state.
  tap("preview.more");
  choose("drawing_preview_rename_button");
  shownAlert()->textFields().front()->setText("Black cat");
  choose("drawing_preview_rename_button");

  tap("preview.more");
  choose("drawing_preview_duplicate_button");
  EXPECT_TRUE(reports->sent("pixel_editor_draft_created"));
  ASSERT_EQ(drafts.drafts().get().size(), 2u);
  // The copy stands at the front of the list, ahead of the draft it was made from, and its name is
  // the original's with " copy" added.
  EXPECT_EQ(drafts.drafts().get().front()->name, "Black cat copy");
  EXPECT_EQ(closed, 0) << "rename and duplicate leave the sheet open";

  tap("preview.more");
  // Twice on purpose: the first picks the menu entry, the second confirms in the alert that
  // follows, whose button has the same title.
  choose("delete_drawing_delete_button");
  choose("delete_drawing_delete_button");
  driver->advance(0.5);
  EXPECT_FALSE(drafts.draftWithId(id));
  // The copy is what remains; deleting goes by id and must not touch the duplicate.
  EXPECT_EQ(drafts.drafts().get().size(), 1u);
  EXPECT_TRUE(services->calls.empty());
  EXPECT_EQ(closed, 1);
}

TEST_F(DrawingPreviewSheetTest, ADraftIdWithoutAStoredDraftStillOpensTheEditorOnThatId) {
  struct Case {
    const char* id;
    bool opens;
  };
  // An id that could not name a draft file is never handed on.
  for (const auto& c : {Case{"draft-gone", true}, Case{"0b6c1c8e-6a4f-4c1e-9b8e-2a8f1c3d4e5f", true},
                        Case{"../../Library/defaults", false}}) {
    closed = 0;
    services->editorRequests.clear();
    show(drawing("d1"), false, c.id);
    EXPECT_TRUE(has("preview.play")) << c.id << ": the sheet acts as for a catalog post";
    tap("preview.edit");
    if (c.opens) {
      ASSERT_EQ(services->editorRequests.size(), 1u) << c.id;
      EXPECT_EQ(services->editorRequests.front().draftId, std::optional<std::string>(c.id));
      // With no stored draft there are no cells to pass on, so the request carries the id alone
      // and not the cells of the post.
      EXPECT_TRUE(services->editorRequests.front().pixels.empty()) << c.id;
    } else {
      EXPECT_TRUE(services->editorRequests.empty()) << c.id;
    }
    // Follows the editor: the sheet closes once the request is handed on and stays open when the
    // id is refused.
    EXPECT_EQ(closed, c.opens ? 1 : 0) << c.id;
  }
}

TEST_F(DrawingPreviewSheetTest, ADraftShowsItsOwnCellsOnPhoneAndPad) {
  // As the profile hands a draft over: a post of its id with no colours.
  const auto now = platform::Clock::shared().now();
  auto green = std::make_shared<PixelEditorDraft>(PixelEditorDraft::makeDraftId(), "Leaf", PixelRows{{1, 1}, {1, 1}},
                                                  std::vector<RGBA32>{{0, 200, 0, 255}}, now, now);
  // The store must hold the draft before the sheet is shown, since the post below carries no
  // colours to draw it with.
  ASSERT_TRUE(PixelEditorStore::shared().insertDraft(green));
  CatalogPost post;
  post.post_id = green->id;
  // Present but empty, so the green looked for below can come from nowhere but the stored draft's
  // palette.
  post.data.colors = std::map<std::string, std::string>{};
  post.data.matrix = green->pixels;
  for (const auto& device : {platform::DeviceProfile::phone(), platform::DeviceProfile::pad()}) {
    driver = std::make_unique<platform::ui::TestDriver>(loop, device);
    host = std::make_shared<decl::HostingView>(
        decl::AnyView(DrawingPreviewView(
                          post, false, green->id, [](const CatalogPost&, DrawingPreviewPlayAction) {}, [] {}))
            .environment<decl::ScreenSizeKey>({device.screenWidth, device.screenHeight}));
    driver->install(host);
    driver->advance(0.5);
    auto* picture = host->findNode("preview.draft");
    ASSERT_NE(picture, nullptr) << device.screenWidth;
    // On a pad the centred card is drawn scaled about its centre (the sheet's).
    const auto centre = host->windowFrame(*host->findNode("preview.sheet")).center();
    const auto shown = host->windowFrame(*picture).center();
    const bool wide = DrawingPreviewView::isWideLayout({device.screenWidth, device.screenHeight});
    // The frames are those of the unscaled layout, while the card is drawn larger or smaller. With
    // a height of 1366 the factor is about 1.37, so a point laid out 100 from the centre appears
    // about 137 away from it.
    const double scale = wide ? device.screenHeight / 995 : 1;
    // Moves the picture's centre out from the card's centre by that factor; on a phone the factor
    // is 1 and the point stays where it was laid out.
    const platform::ui::Point at{centre.x + (shown.x - centre.x) * scale, centre.y + (shown.y - centre.y) * scale};
    EXPECT_EQ(driver->pixel(at.x, at.y), (platform::ui::Bitmap::RGBA{0, 200, 0, 255})) << device.screenWidth;
    // The same order as in `TearDown`, done for each device so that the next window does not start
    // while this one still has drawing or tasks pending.
    host.reset();
    driver.reset();
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
  }
}

TEST_F(DrawingPreviewSheetTest, EditCopiesTheDrawingIntoTheEditorAfterAVideoWhenLocked) {
  services->unlock = DrawingPreviewUnlock::locked;
  services->rewardGranted = true;
  show(drawing("d1"));
  tap("preview.edit");
  driver->advance(0.5);
  ASSERT_EQ(services->editorRequests.size(), 1u);
  const auto& request = services->editorRequests.front();
  // A catalog drawing is handed over as a copy of cells and colours; without a draft id the editor
  // is not pointed at anything stored.
  EXPECT_FALSE(request.draftId.has_value());
  EXPECT_EQ(request.pixels, (std::vector<std::vector<std::int64_t>>{{1, 2}, {2, 1}}));
  // Colours are packed as red, green, blue, alpha from the high byte down, so "#FF0000" becomes
  // 0xFF0000FF with full alpha. Cell value 1 belongs to index 0 here.
  EXPECT_EQ(request.colors, (std::vector<std::uint32_t>{0xFF0000FFu, 0x0000FFFFu}));
  EXPECT_EQ(request.source, "catalog");
  EXPECT_EQ(services->calls, (std::vector<std::string>{"video d1", "unlock d1"}));
  EXPECT_EQ(closed, 1);
}

TEST_F(DrawingPreviewSheetTest, DeletingAProjectArchivesItAndCloses) {
  // Links the drawing to its project. The two ids differ, so the check below shows that the
  // project's id is archived and not the post's.
  store->projects["d1"] = "project-9";
  show(drawing("d1"), true);
  EXPECT_FALSE(has("preview.bookmark.off")) << "a project has no bookmark";
  tap("preview.more");
  choose("delete_drawing_delete_button");
  driver->advance(0.5);
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"archive project-9"}));
  EXPECT_EQ(closed, 1);
}

TEST_F(DrawingPreviewSheetTest, RestartClearsTheSaveAndReportsRestart) {
  store->put("d1", 1, true);
  show(drawing("d1"));
  tap("preview.restart");
  ASSERT_TRUE(has("preview.restart.confirm"));
  // The cancelled round comes first. The single entry expected in `restarted` at the end then also
  // shows that cancelling cleared nothing.
  tap("preview.restart.cancel");
  EXPECT_FALSE(has("preview.restart.confirm"));
  tap("preview.restart");
  tap("preview.restart.confirm");
  EXPECT_EQ(store->restarted, (std::vector<std::string>{"d1"}));
  ASSERT_EQ(played.size(), 1u);
  // The action must be a restart and not a play, so whoever receives it can tell the two apart.
  EXPECT_EQ(played[0].second, DrawingPreviewPlayAction::restart());
  EXPECT_EQ(closed, 1);
}

TEST_F(DrawingPreviewSheetTest, ACompletedShareWritesAnEightHundredPixelPictureAndCountsOnce) {
  store->put("d1", 1, true);
  show(drawing("d1"));
  tap("preview.share");
  const auto files = platform::system::ShareSheet::shared().exports();
  ASSERT_EQ(files.size(), 1u);
  const auto picture = platform::ui::Bitmap::readPNG(files.front());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width(), 800);
  EXPECT_EQ(picture->height(), 800);
  // Hard cell edges: the two cells meet between pixels 399 and 400.
  EXPECT_EQ(picture->pixel(399, 10), (platform::ui::Bitmap::RGBA{255, 0, 0, 255}));
  // Two columns over 800 pixels take 400 each: 0 to 399 are red, 400 to 799 blue. Smooth scaling
  // would mix the colours at this border, and the exact comparison would fail.
  EXPECT_EQ(picture->pixel(400, 10), (platform::ui::Bitmap::RGBA{0, 0, 255, 255}));
  EXPECT_EQ(services->shares, 1);
  EXPECT_TRUE(reports->sent("drawing_shared"));
  EXPECT_EQ(closed, 0);
  std::filesystem::remove(files.front());
}

TEST_F(DrawingPreviewSheetTest, ACancelledShareIsStillReportedAndCounted) {
  store->put("d1", 1, true);
  // The export folder cannot be made: the share sheet ends cancelled.
  const auto exports = platform::system::ShareSheet::exportFolder();
  std::filesystem::create_directories(exports.parent_path());
  // A plain file at the folder's path blocks its creation. The parent has to exist first, or this
  // write itself would have no place to go.
  platform::writeFileAtomically(exports, std::string_view("not a folder"));
  show(drawing("d1"));
  tap("preview.share");
  EXPECT_TRUE(platform::system::ShareSheet::shared().exports().empty());
  // Counted by hand because `sent` would also accept two reports; exactly one is wanted.
  const auto shared = std::count_if(reports->kinds.begin(), reports->kinds.end(),
                                    [](const std::string& k) { return k.find("drawing_shared") != std::string::npos; });
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(services->shares, 1);
  EXPECT_EQ(closed, 0);
  // Clears the blocking file out of the way, so that later shares can make their folder again.
  std::filesystem::remove(exports);
}

TEST_F(DrawingPreviewSheetTest, TheEyeShowsTheChoiceAndReportsItAtOnceAndRollsBackWhenNotConfirmed) {
  for (const bool confirmed : {true, false}) {
    bridge->calls.clear();
    reports->kinds.clear();
    bridge->confirmStatus = confirmed;
    store->projects["d1"] = "project-1";
    // The links the sheet follows: drawing "d1" has "project-1", that project names "remote-d1" as
    // its parent post, and the post's author "me" is the signed-in profile set below. With all of
    // them in place the drawing is the player's own published post.
    bridge->projects["project-1"] = DotwellProject{.id = "project-1", .parentPostId = std::string("remote-d1")};
    bridge->posts["remote-d1"] = DotwellPost{.localId = "local-d1", .remoteId = "remote-d1", .authorProfileId = "me"};
    services->me = DotwellProfile{.localId = "me", .remoteId = "me-remote"};
    show(drawing("d1"));
    ASSERT_TRUE(has("preview.eye.published")) << confirmed;
    tap("preview.eye");
    ASSERT_TRUE(has("visibility.everyone.selected")) << confirmed;
    tap("visibility.onlyMe");
    // The status goes out under the post's local id, although the project refers to it by its
    // remote id.
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"status local-d1 private"})) << confirmed;
    // The bridge has already answered by now. Confirmed, the eye stays hidden; not confirmed, it
    // is back at published, as the next check shows.
    EXPECT_EQ(has("preview.eye.hidden"), confirmed) << confirmed;
    EXPECT_EQ(has("preview.eye.published"), !confirmed) << confirmed;
    // Expected in both rounds: the report tells of the choice, not of its confirmation.
    EXPECT_TRUE(reports->sent("post_visibility_status_changed")) << confirmed;
  }
}

TEST_F(DrawingPreviewSheetTest, TheVisibilityPanelMovesItsMarkWithTheSheetAndClosesFromTheBackdrop) {
  store->projects["d1"] = "project-1";
  bridge->projects["project-1"] = DotwellProject{.id = "project-1", .parentPostId = std::string("remote-d1")};
  bridge->posts["remote-d1"] = DotwellPost{.localId = "local-d1", .remoteId = "remote-d1", .authorProfileId = "me"};
  services->me = DotwellProfile{.localId = "me", .remoteId = "me-remote"};
  show(drawing("d1"));
  tap("preview.eye");
  tap("visibility.everyone.selected");  // the chosen row again: nothing to change
  EXPECT_TRUE(bridge->calls.empty());
  tap("visibility.onlyMe");
  EXPECT_TRUE(has("visibility.onlyMe.selected")) << "the sheet passes the choice back";
  EXPECT_TRUE(has("visibility.panel")) << "a choice leaves the panel open";
  driver->tap({20, 40});  // the backdrop above the card
  driver->advance(0.1);
  EXPECT_TRUE(has("visibility.panel")) << "the panel goes only after its exit";
  // Together with the 0.1 seconds before, 0.3 seconds have passed since the tap, enough for the
  // exit to end and the panel to be removed.
  driver->advance(0.2);
  EXPECT_FALSE(has("visibility.panel"));
}

/// Another player's post: the more button opens the report panel.
class ReportPanelTest : public DrawingPreviewSheetTest {
 protected:
  void openReport() {
    auto post = drawing("d1");
    post.authorId = "author-1";
    // The author's profile is known to the bridge, while nobody is signed in, so the post counts
    // as somebody else's.
    bridge->profiles["author-1"] = DotwellProfile{.localId = "author-1", .remoteId = "author-remote"};
    // The drawing inside the post has an id of its own, "drawing-7"; the panel's events must carry
    // that one and not "d1".
    bridge->posts["remote-d1"] = DotwellPost{
        .localId = "local-d1",
        .remoteId = "remote-d1",
        .drawings = {DrawingRaw{.id = "drawing-7", .difficulty = std::nullopt, .colors = {}, .matrix = {}}}};
    show(std::move(post));
    tap("preview.more");
    ASSERT_TRUE(has("report.panel"));
  }
  // Reads the enabled flag from the node's environment, so a flag set on an enclosing view counts
  // as well. A missing button reads as not enabled.
  bool sendEnabled() const {
    auto* node = host->findNode("report.send");
    return node && node->environment().get<platform::ui::decl::IsEnabledKey>();
  }
  /// Scrolls the list of reasons until `id` is inside it, then taps it.
  void tapInList(std::string_view id) {
    // At most four drags, so a row that never comes into view cannot hang the test; the tap is
    // then tried where the row is.
    for (int i = 0; i < 4; ++i) {
      auto* node = host->findNode(id);
      auto* list = host->findNode("report.reasons");
      ASSERT_NE(node, nullptr) << id;
      ASSERT_NE(list, nullptr);
      const auto row = host->windowFrame(*node);
      const auto shown = host->windowFrame(*list);
      // The whole row has to be inside the list: the centre of a half-hidden row could lie outside
      // the list's frame, and the tap would miss it.
      if (row.minY() >= shown.minY() && row.maxY() <= shown.maxY()) break;
      // A row below the edge needs the finger to move up, hence the negative step; a row above
      // needs the opposite.
      const double dy = row.maxY() > shown.maxY() ? -150 : 150;
      driver->drag(shown.center(), {shown.center().x, shown.center().y + dy}, 0.5);
      // Lets the scrolling come to rest, since the next round measures the frames again and moving
      // rows would give a wrong position.
      driver->advance(1.5);
    }
    tap(id);
  }
  // Leaves out reports of other kinds, so tests can count on the displayed event at index 0 and
  // the closing event at index 1.
  std::vector<std::string> panelEvents() const {
    std::vector<std::string> out;
    for (const auto& k : reports->kinds)
      if (k.starts_with("report_panel")) out.push_back(k);
    return out;
  }
};

TEST_F(ReportPanelTest, SendNeedsAReasonAndTappingTheChosenReasonClearsIt) {
  openReport();
  EXPECT_FALSE(sendEnabled());
  tap("report.reason.spam");
  EXPECT_TRUE(sendEnabled());
  // The same row a second time: a reason can be taken back, and sending is then blocked again.
  tap("report.reason.spam");
  EXPECT_FALSE(sendEnabled());
  EXPECT_FALSE(has("report.other"));
  tapInList("report.reason.other");
  EXPECT_TRUE(has("report.other")) << "the free text shows only for other";
}

TEST_F(ReportPanelTest, ASendReportsTheChosenReasonOnceAndTellsTheOutcome) {
  struct Case {
    const char* name;
    std::vector<const char*> reasons;  // tapped in order
    const char* typed;                 // typed into the free text while other is chosen
    bool accepted;
    // How long the bridge takes to answer, and also how far the test advances the clock while it
    // waits.
    double seconds;
    // The exact entry the bridge must log, with the free text between the brackets; empty brackets
    // mean that no text was sent.
    const char* sent;
    const char* closeReason;
  };
  const std::vector<Case> cases = {
      {"spam, accepted", {"report.reason.spam"}, nullptr, true, 1, "report local-d1 spam []", "send_report"},
      {"other with its text, refused",
       {"report.reason.other"},
       "rude",
       false,
       1,
       "report local-d1 other [rude]",
       "failure"},
      {"other, empty text", {"report.reason.other"}, nullptr, true, 1, "report local-d1 other []", "send_report"},
      {"the text of other stays out of spam",
       {"report.reason.other", "report.reason.spam"},
       "rude",
       true,
       1,
       "report local-d1 spam []",
       "send_report"},
      {"no outcome in time", {"report.reason.violence"}, nullptr, false, 30, "report local-d1 violence []", "failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bridge->calls.clear();
    reports->kinds.clear();
    bridge->reportAccepted = c.accepted;
    bridge->reportSeconds = c.seconds;
    // Removes the notification of the case before, so the item checked at the end belongs to this
    // case.
    PanelCenter::resetShared();
    openReport();
    for (const char* reason : c.reasons) {
      tapInList(reason);
      // The text field is there only while other is chosen, so typing comes right after that tap.
      // In the case that goes on to spam the text must then stay out of the report.
      if (c.typed && std::string_view(reason) == "report.reason.other") {
        tapInList("report.other");
        driver->typeText(c.typed);
      }
    }
    auto* send = host->findNode("report.send");
    ASSERT_NE(send, nullptr);
    // Kept before the first tap, because the second one has to hit the same point while the
    // loading overlay is up.
    const auto at = host->windowFrame(*send).center();
    driver->tap(at);
    // Less than the shortest answer time of 1 second, so the report is still under way here.
    driver->advance(0.1);
    EXPECT_FALSE(LoadingPanel::shared().showIds().empty()) << "the loading overlay covers the wait";
    driver->tap(at);  // a second send while the first is under way
    // Carries the clock past the answer: with 1 second, 1.2 seconds have gone by since the first
    // tap.
    driver->advance(c.seconds + 0.1);
    // One entry despite two taps: a send under way must not start another.
    EXPECT_EQ(bridge->calls, std::vector<std::string>{c.sent});
    EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
    const auto events = panelEvents();
    // One displayed and one closed event; a second closing report for the same panel would make it
    // three.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find("report_panel_displayed {\"drawing_id\":\"drawing-7\"}"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find(std::string("\"close_reason\":\"") + c.closeReason + "\""), std::string::npos)
        << events[1];
    EXPECT_NE(events[1].find("\"report_reason\""), std::string::npos) << events[1];
    const auto& item = PanelCenter::shared().item();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->blocksInput, !c.accepted) << "a toast on success, the blocking error notification on failure";
    driver->advance(0.3);
    EXPECT_FALSE(has("report.panel")) << "the panel closes after every send";
    EXPECT_EQ(closed, 0) << "the sheet stays";
  }
}

TEST_F(ReportPanelTest, CloseButtonAndBackdropCloseWithoutSending) {
  for (const bool backdrop : {false, true}) {
    reports->kinds.clear();
    openReport();
    // A reason is chosen first, so the empty call list below shows that closing drops it and does
    // not send it.
    tap("report.reason.spam");
    if (backdrop)
      driver->tap({20, 40});
    else
      tap("report.close");
    driver->advance(0.3);
    EXPECT_FALSE(has("report.panel")) << backdrop;
    EXPECT_TRUE(bridge->calls.empty()) << backdrop;
    const auto events = panelEvents();
    ASSERT_EQ(events.size(), 2u) << backdrop;
    EXPECT_NE(events[1].find("\"close_reason\":\"close\""), std::string::npos) << events[1];
  }
}

/// The panel alone on a phone whose design scale is `ds` (a screen `ds` times the reference).
class ReportPanelScaleTest : public ReportPanelTest {
 protected:
  void showPanel(double ds) {
    host.reset();
    driver.reset();
    // A scale of 2 gives a screen of 750 by 1624. The screen grows with the scale, so the panel
    // has the same room in design units at each scale.
    const platform::ui::Size screen{375 * ds, 812 * ds};
    driver = std::make_unique<platform::ui::TestDriver>(loop, platform::ui::TestDriver::customDevice(screen, 1));
    // The panel stands alone here, without the sheet, so both environment values are given by
    // hand: the scale and the screen size must agree with the window's.
    host = std::make_shared<decl::HostingView>(decl::AnyView(ReportPanelView("local-d1", [] {}))
                                                   .environment<decl::DesignScaleKey>(ds)
                                                   .environment<decl::ScreenSizeKey>(screen));
    driver->install(host);
    driver->advance(0.5);
  }
  platform::ui::Rect frame(std::string_view id) const {
    auto* node = host->findNode(id);
    // An expectation and not an assertion, since assertions cannot leave a function that returns a
    // value; a missing node gives an empty rectangle.
    EXPECT_NE(node, nullptr) << id;
    return node ? host->windowFrame(*node) : platform::ui::Rect{};
  }
};

TEST_F(ReportPanelScaleTest, EveryLengthFollowsTheDesignScale) {
  struct Measures {
    double row, closeWidth;
  };
  auto measure = [this](double ds) {
    showPanel(ds);
    // The row is measured while chosen, so its check mark and outline are part of the height
    // compared.
    tap("report.reason.spam");
    // The close button keeps its square less the trailing padding that lets it overhang.
    return Measures{frame("report.reason.spam").height(), frame("report.close").width()};
  };
  const auto one = measure(1);
  const auto two = measure(2);
  // The check mark and the outline grow with the rows, the close button with its padding.
  EXPECT_NEAR(two.row, 2 * one.row, 1.5);
  EXPECT_NEAR(one.closeWidth, 36, 0.5);
  // Twice the 36 expected at scale 1. A padding left unscaled would make the button miss this,
  // even if its square doubled.
  EXPECT_NEAR(two.closeWidth, 72, 0.5);
}

TEST_F(ReportPanelScaleTest, TheFreeTextStartsAtTwoLinesAndGrowsUpToFour) {
  showPanel(1);
  tapInList("report.reason.other");
  // The height of the empty field, which already has room for two lines; the later steps are
  // measured against it.
  const double empty = frame("report.other").height();
  tapInList("report.other");
  driver->typeText("one");
  driver->advance(0.1);
  EXPECT_NEAR(frame("report.other").height(), empty, 0.5) << "one line still takes two";
  // Text is added to what is there, so the field now holds three lines, one more than its smallest
  // height.
  driver->typeText("\ntwo\nthree");
  driver->advance(0.1);
  const double three = frame("report.other").height();
  EXPECT_GT(three, empty + 5);
  driver->typeText("\nfour\nfive\nsix");
  driver->advance(0.1);
  const double capped = frame("report.other").height();
  // Six lines are typed but the field grows by one line only. If a line took 20 and padding is
  // left aside, the heights would be 40, 60 and 80, so both steps are 20.
  EXPECT_NEAR(capped - three, three - empty, 0.5) << "four lines at most";
}

TEST(ReportReasons, WireStringsAndTitlesFollowTheDeclarationOrder) {
  std::vector<std::string> wires, titles;
  for (const auto reason : kAllReportReasons) {
    wires.emplace_back(wireString(reason));
    titles.emplace_back(titleKey(reason));
  }
  // The order matters as well as the spelling: the title checks below go by index. The wire string
  // and the title key need not match, as index 1 shows with "sexual-activity" beside
  // "drawing_report_nudity".
  EXPECT_EQ(wires, (std::vector<std::string>{"spam", "sexual-activity", "hate-speech", "violence", "harassment",
                                             "intellectual-property", "self-harm", "do-not-like", "other"}));
  EXPECT_EQ(titles[1], "drawing_report_nudity");
  EXPECT_EQ(titles[8], "drawing_report_other");
}

TEST_F(DrawingPreviewSheetTest, BabyModeHidesTheActionsAndClosesOpenMenus) {
  show(drawing("d1"), false, storedDraft("Cat"));
  tap("preview.more");
  ASSERT_NE(shownAlert(), nullptr);
  // Changing the field tells the sheet nothing; the change sent on the next line makes it ask
  // `babyMode` again while the menu is still open.
  services->baby = true;
  DrawingPreviewChanges::shared()->sendChange();
  driver->advance(0.5);
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_FALSE(has("preview.more"));
  EXPECT_FALSE(has("preview.edit"));
}

TEST(DrawingPreviewHelpers, EditorPaletteIsAsLongAsTheReadableColours) {
  struct Case {
    std::map<std::string, std::string> colors;
    // Index i holds the colour of key i + 1, and the length is the number of readable colours.
    // Places without a colour of their own are filled with opaque white.
    std::vector<std::uint32_t> palette;
  };
  const std::vector<Case> cases = {
      // Three readable colours: the one under "7" lies past them and is ignored.
      {{{"1", "#FF0000"}, {"2", "00FF00"}, {"7", "#0000FF"}}, {0xFF0000FFu, 0x00FF00FFu, 0xFFFFFFFFu}},
      {{{"+2", "#112233"}, {"-1", "#445566"}, {"x", "#778899"}}, {0xFFFFFFFFu, 0x112233FFu, 0xFFFFFFFFu}},
      // One readable colour, under a key past the list's length.
      {{{"1", "#GG0000"}, {"2", "#FFF"}, {"3", "#11223344"}}, {0xFFFFFFFFu}},
      {{{"300", "#112233"}}, {0xFFFFFFFFu}},
  };
  // In the second case all three colours can be read, so the length is 3, but "+2" is the one key
  // that names a place: index 1 gets 0x112233FF and the other two stay white.
  for (const auto& c : cases) EXPECT_EQ(DrawingPreviewView::editorPalette(c.colors), c.palette);
}

TEST(DrawingPreviewHelpers, DraftNamesAreTrimmedOfSpacesWithoutALengthLimit) {
  const std::string long_(500, 'a');
  std::string accented;
  // Each round adds one character of two bytes, 101 characters in 202 bytes, so a limit counted
  // either way near 100 would show as a shortened name.
  for (int i = 0; i < 101; ++i) accented += "\xC3\xA9";  // é
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  // Spaces and tabs at the ends go, a line break stays, and a name with nothing left gives
  // nullopt, which the rename takes as no change.
  const std::vector<Case> cases = {
      {"  Cat  ", "Cat"},          {"\tCat", "Cat"},     {"   ", std::nullopt}, {"", std::nullopt}, {"Cat\n", "Cat\n"},
      {"  " + long_ + " ", long_}, {accented, accented},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawingPreviewView::cleanedDraftName(c.in), c.out) << c.in;
}

TEST(DrawingPreviewHelpers, ARenameIsRefusedOnlyWhenTheDraftFileCouldNotBeReadBack) {
  // A fixed time in place of the clock, so that the outcome depends on the name alone.
  const auto now = std::chrono::system_clock::time_point{};
  const PixelEditorDraft draft(PixelEditorDraft::makeDraftId(), "Cat", PixelRows{{1}}, {{255, 0, 0, 255}}, now, now);
  EXPECT_TRUE(DrawingPreviewView::draftFileHoldsName(draft, std::string(500, 'a')));
  EXPECT_TRUE(DrawingPreviewView::draftFileHoldsName(draft, std::string(1024 * 1024, 'a')));
  // A name as long as the largest file leaves no room for the rest of the draft, while one of a
  // megabyte still fits. The next check refuses a short name because its bytes are not valid
  // UTF-8.
  EXPECT_FALSE(DrawingPreviewView::draftFileHoldsName(draft, std::string(PixelEditorDraftRaw::kMaxFileBytes, 'a')));
  EXPECT_FALSE(DrawingPreviewView::draftFileHoldsName(draft, "\xFF\xFE"));
}

TEST(DrawingPreviewHelpers, OnlyPlainDraftIdsAreHandedOn) {
  for (const char* ok : {"draft-1", "5f0c6a0e-2b1d-4c1e-9a53-0b8f6f3b8e11", "A_b"})
    EXPECT_TRUE(isSafeDraftId(ok)) << ok;
  // An id becomes part of a file name, so path separators, dots, spaces and letters outside ASCII
  // are refused, and so is the empty id.
  for (const char* bad : {"", "../x", "a/b", "a.json", "a b", "\xC3\xA9"}) EXPECT_FALSE(isSafeDraftId(bad)) << bad;
  // All its characters are allowed ones, so the length of 65 alone is the reason for the refusal.
  EXPECT_FALSE(isSafeDraftId(std::string(65, 'a')));
}

TEST(DrawingPreviewHelpers, WideLayoutBelowRatioOnePointSeven) {
  // Height over width is 1366 / 1024, about 1.33 and under 1.7; the phone below has 844 / 390,
  // about 2.16, and is not wide.
  EXPECT_TRUE(DrawingPreviewView::isWideLayout({1024, 1366}));
  EXPECT_FALSE(DrawingPreviewView::isWideLayout({390, 844}));
  // A width of zero must not turn the ratio into infinity: the layout still counts as wide here.
  EXPECT_TRUE(DrawingPreviewView::isWideLayout({0, 1.5}));
}

}  // namespace
}  // namespace dotwell
