// The detail sheet's controls for each kind of drawing: a draft, a project, the player's own
// post, another player's post, a plain catalog post, finished or not, locked, pending, and baby
// mode.
#include <Previews/DrawingPreviewRules.h>

#include <gtest/gtest.h>

#include <limits>

namespace dotwell {
namespace {

using More = DrawingPreviewMoreAction;
using Row = DrawingPreviewPrimaryRow;

// `facts` is the input and the fields after it are the expected controls. The cases name only the
// facts they set; the others keep their defaults, so `{}` stands for the plain catalog post.
struct ControlsCase {
  const char* name;
  DrawingPreviewFacts facts;
  bool eye;
  More more;
  bool editRow;
  Row primary;
  bool bookmark;
};

TEST(DrawingPreviewRules, ButtonsFollowTheKindOfDrawing) {
  // Some rows set facts that compete. The draft is also secret and pending, yet keeps its menu and
  // edit row, while "secret" alone loses the edit row. Baby mode takes away the eye, the more
  // button and the edit row in each of its rows, and turns the finished post's share and restart
  // row into none, but another player's post keeps its bookmark and a draft can still be started.
  const std::vector<ControlsCase> cases = {
      {"draft",
       {.draftExists = true, .secret = true, .unlock = DrawingPreviewUnlock::pending},
       false,
       More::draftMenu,
       true,
       Row::startColoring,
       false},
      {"project", {.projectMode = true, .hasProject = true}, false, More::deleteConfirmation, true, Row::play, false},
      {"project without a stored project", {.projectMode = true}, false, More::none, true, Row::play, false},
      {"own post", {.ownPublishedPost = true, .complete = true}, true, More::none, true, Row::shareAndRestart, false},
      {"other's post", {.othersCommunityPost = true}, false, More::report, true, Row::play, true},
      {"catalog post", {}, false, More::none, true, Row::play, true},
      {"secret", {.secret = true}, false, More::none, false, Row::play, true},
      {"baby mode, other's post",
       {.othersCommunityPost = true, .babyMode = true},
       false,
       More::none,
       false,
       Row::play,
       true},
      {"baby mode, own finished post",
       {.ownPublishedPost = true, .babyMode = true, .complete = true},
       false,
       More::none,
       false,
       Row::none,
       false},
      {"baby mode, draft",
       {.draftExists = true, .babyMode = true},
       false,
       More::none,
       false,
       Row::startColoring,
       false},
  };
  for (const auto& c : cases) {
    const auto controls = drawingPreviewControls(c.facts);
    EXPECT_EQ(controls.eyeButton, c.eye) << c.name;
    EXPECT_EQ(controls.more, c.more) << c.name;
    EXPECT_EQ(controls.editRow, c.editRow) << c.name;
    EXPECT_EQ(controls.primary, c.primary) << c.name;
    EXPECT_EQ(controls.bookmarkButton, c.bookmark) << c.name;
  }
}

TEST(DrawingPreviewRules, PlayTitleAndLocks) {
  struct Case {
    DrawingPreviewFacts facts;
    std::string key;
    bool enabled;
    bool needsVideo;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The title and the lock are decided apart. Progress of 0.3 on a locked drawing gives the
  // continue title instead of the locked one, yet play still needs the video. Pending keeps the
  // plain play title and disables the button without asking for a video. NaN is false in every
  // ordered comparison, and the last case expects it to count as no progress.
  for (const auto& c :
       {Case{{}, "drawing_preview_play_button", true, false},
        Case{{.progress = 0.3}, "drawing_preview_continue_button", true, false},
        Case{{.unlock = DrawingPreviewUnlock::locked}, "drawing_preview_locked_play_button", true, true},
        Case{{.progress = 0.3, .unlock = DrawingPreviewUnlock::locked}, "drawing_preview_continue_button", true, true},
        Case{{.unlock = DrawingPreviewUnlock::pending}, "drawing_preview_play_button", false, false},
        Case{{.progress = nan}, "drawing_preview_play_button", true, false}}) {
    const auto controls = drawingPreviewControls(c.facts);
    EXPECT_EQ(controls.playTitleKey, c.key);
    EXPECT_EQ(controls.playEnabled, c.enabled) << c.key;
    EXPECT_EQ(controls.playNeedsVideo, c.needsVideo) << c.key;
    // Editing is held to the same expected pair as playing: a locked drawing asks for the video
    // for both, and a pending one disables both.
    EXPECT_EQ(controls.editEnabled, c.enabled) << c.key;
    EXPECT_EQ(controls.editNeedsVideo, c.needsVideo) << c.key;
  }
}

}  // namespace
}  // namespace dotwell
