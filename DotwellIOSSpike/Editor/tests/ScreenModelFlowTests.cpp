// The editor screen model's flows: what each open mode makes (draft, new flag, event), leaving
// with and without auto-save, publishing (empty, confirmed, refused by the store), the guard once
// leaving, tooltips that each get their full time, swatch taps and colour requests, and option
// steps.
#include "EditorTestSupport.h"

#include <Content/AIGenerationAnalytics.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>

#include <nlohmann/json.hpp>

namespace dotwell::test {
namespace {

// Keeps reports in the order they were sent. A report sent without content is stored with nullopt,
// not an empty string, so a test can tell the two kinds of call apart.
class FlowReportSender final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }
  void sendActivityReportWithoutContent(const std::string& kind) override { reports.emplace_back(kind, std::nullopt); }
  std::vector<std::pair<std::string, std::optional<std::string>>> reports;
  // The kinds alone, in sending order and with duplicates kept, so comparing the list also catches
  // a report sent twice.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& r : reports) out.push_back(r.first);
    return out;
  }
};

// Runs the model against process-wide shared objects (container, defaults, report sender, store,
// bridge). SetUp and TearDown put these back so that no test sees another's drafts or reports.
// Tests that need a bridge set one themselves.
class ModelFlowTest : public EditorViewFixture {
 protected:
  // The auto-save key is removed so that a value left by an earlier test cannot decide this one. A
  // test that wants another value must write it after this and before open().
  void SetUp() override {
    EditorViewFixture::SetUp();
    platform::Container::setUp(dir / "container");
    platform::UserDefaults::standard().remove(PixelEditorScreenModel::kAutoSaveKey);
    ActivityReportSender::setShared(sender);
    PixelEditorStore::resetShared();
  }
  // The order matters: the model goes first, then the loop runs what is still queued while the
  // bridge, sender and store are in place. Only then are the shared objects cleared, and the base
  // fixture is torn down last.
  void TearDown() override {
    model.reset();
    loop.runUntilIdle();
    MurraBridge::setShared(nullptr);
    ActivityReportSender::setShared(nullptr);
    PixelEditorStore::resetShared();
    EditorViewFixture::TearDown();
  }
  // Replaces the model of an earlier call, so one test can open several drafts in turn. The model
  // is null when the mode is refused, so a test must not use it unchecked where that can happen.
  void open(const PixelEditorOpenMode& mode) {
    model = PixelEditorScreenModel::make(mode);
    settle();
  }
  // A stroke that begins and ends on one cell, drawn with whatever tool and colour are selected.
  // On a new draft that colour contrasts with the background, so the cell really changes.
  void paint(std::int64_t row, std::int64_t col) {
    model->session->beginStroke(row, col);
    model->session->endStroke();
  }
  std::shared_ptr<FlowReportSender> sender = std::make_shared<FlowReportSender>();
  std::shared_ptr<PixelEditorScreenModel> model;
};

// Runs all cases through one store, so the drafts of earlier cases are still there when a later
// one opens.
TEST_F(ModelFlowTest, EachOpenModeMakesItsDraftFlagAndEvent) {
  const auto stored = PixelEditorStore::shared().createDraft("Stored", 12, RGBA32::opaque(0, 0, 0));
  const PixelizedImageResult picture{{{1, -2}, {0, 1}}, {RGBA32::opaque(9, 9, 9), RGBA32::opaque(200, 0, 0)}};
  // What one mode must give: the number of rows, whether the draft counts as new, and the content
  // of its creation report. A nullopt event means that no report at all may be sent.
  struct Case {
    PixelEditorOpenMode mode;
    std::int64_t side;
    bool isNew;
    std::optional<nlohmann::json> event;
  };
  // The catalog drawing is one row of three cells, yet its draft must have 3 rows: the side comes
  // from the longer direction, and the draft is made square.
  const Case cases[] = {
      {PixelEditorOpenMode::newDraft("Cat", 20, RGBA32::opaque(0, 0, 0)), 20, true,
       nlohmann::json{{"source", "from_scratch"}, {"drawing_size", 20}}},
      {PixelEditorOpenMode::newFromImage(picture, "Photo"), 2, true,
       nlohmann::json{{"source", "image"}, {"drawing_size", 2}}},
      {PixelEditorOpenMode::newFromDrawing({{1, 2, 3}}, {RGBA32::opaque(1, 1, 1), RGBA32::opaque(2, 2, 2)},
                                           std::nullopt, "catalog"),
       3, true, nlohmann::json{{"source", "catalog"}, {"drawing_size", 3}}},
      {PixelEditorOpenMode::openExisting(stored->id), 12, false, std::nullopt},
      // A draft that is gone: a blank 30 × 30 stand-in, still not a new draft.
      {PixelEditorOpenMode::openExisting("00000000-0000-4000-8000-000000000000"), 30, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // Drops the report of the case before, so that reports[0] below belongs to this one.
    sender->reports.clear();
    open(c.mode);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->draft->pixels.size(), static_cast<std::size_t>(c.side));
    EXPECT_EQ(model->isNewDraft, c.isNew);
    EXPECT_EQ(PixelEditorStore::shared().draftWithId(model->draft->id), model->draft);
    if (c.event) {
      // Stops the test on a mismatch, because the next line indexes the first report.
      ASSERT_EQ(sender->kinds(), std::vector<std::string>{"pixel_editor_draft_created"});
      // Compared as parsed JSON, so key order and spacing do not matter. Missing content becomes
      // an empty string, which the parser rejects with an exception, and the test fails.
      EXPECT_EQ(nlohmann::json::parse(sender->reports[0].second.value_or("")), *c.event);
    } else {
      EXPECT_TRUE(sender->reports.empty());
    }
  }
}

TEST_F(ModelFlowTest, NewDraftStartsWithTheContrastingColourAndResolvesBlankNames) {
  // Three spaces count as a blank name. The background is black and takes palette index 0, so the
  // contrasting white lands at index 1 and is selected.
  open(PixelEditorOpenMode::newDraft("   ", 10, RGBA32::opaque(0, 0, 0)));
  EXPECT_EQ(model->selectedColorIndex.get(), 1);
  EXPECT_EQ(model->palette.get()[1], RGBA32::opaque(255, 255, 255));
  // rfind with position 0 only matches at the start, so this is a prefix check. The next line
  // allows exactly five more characters, whatever they are.
  EXPECT_EQ(model->draft->name.rfind("create_new_pixel_art ", 0), 0u);
  EXPECT_EQ(model->draft->name.size(), std::string("create_new_pixel_art ").size() + 5);
  // Blankness only decides whether a name is replaced: a name with other characters keeps its
  // leading spaces.
  open(PixelEditorOpenMode::newDraft("  Cat", 10, RGBA32::opaque(0, 0, 0)));
  EXPECT_EQ(model->draft->name, "  Cat");
}

TEST_F(ModelFlowTest, ADrawingTheEditorCannotHoldOpensNothingWithTheErrorToast) {
  // A drawing of 101 × 101 cells. The refusal must come before a draft is registered, which the
  // empty store at the end shows.
  open(PixelEditorOpenMode::newFromDrawing(PixelRows(101, std::vector<std::int64_t>(101, 1)), {RGBA32::opaque(1, 1, 1)},
                                           std::nullopt, "catalog"));
  EXPECT_FALSE(model);
  EXPECT_TRUE(slotShowsText("toast_error_title"));
  EXPECT_TRUE(PixelEditorStore::shared().drafts().get().empty());
}

TEST_F(ModelFlowTest, LeavingWithAutoSaveSavesAndGoesToTheProfile) {
  // A stored value of another type than Bool leaves auto-save on.
  platform::UserDefaults::standard().setString(PixelEditorScreenModel::kAutoSaveKey, "no");
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  ASSERT_TRUE(model->autoSaveEnabled);
  paint(3, 3);
  model->requestLeave();
  EXPECT_TRUE(model->leaveRequested.get());
  EXPECT_TRUE(model->leaveToProfile);
  EXPECT_FALSE(PanelCenter::shared().item()) << "no confirmation with auto-save";
  // The file is written apart from the leave request, which is already answered by now, so the
  // test waits for the write before it looks on disk.
  ASSERT_TRUE(PixelEditorStore::shared().waitForFileOperations(std::chrono::seconds(5)));
  const auto file = PixelEditorStore::shared().fileFor(model->draft->id);
  ASSERT_TRUE(file && std::filesystem::exists(*file));
  // The stroke had asked for a delayed save. Leaving must use it up, or it would still be due
  // after the screen is gone.
  EXPECT_EQ(PixelEditorStore::shared().pendingSaveCount(), 0u);
}

TEST_F(ModelFlowTest, WithoutAutoSaveTheDiscardChoiceDeletesANewDraft) {
  platform::UserDefaults::standard().setBool(PixelEditorScreenModel::kAutoSaveKey, false);
  open(PixelEditorOpenMode::newFromImage({{{1}}, {RGBA32::opaque(5, 5, 5)}}, "Photo"));
  ASSERT_FALSE(model->autoSaveEnabled);
  paint(0, 0);
  EXPECT_EQ(PixelEditorStore::shared().pendingSaveCount(), 0u) << "no delayed save while auto-save is off";
  model->requestLeave();
  // The confirmation must be laid out before its text can be found and tapped.
  settle();
  ASSERT_TRUE(slotShowsText("pixel_editor_save_before_leaving_discard"));
  tap(slotTextCenter("pixel_editor_save_before_leaving_discard"));
  advance(0.5);
  EXPECT_TRUE(model->leaveRequested.get());
  // A new draft is removed whole on discard. An opened one is reverted instead, as the next test
  // shows.
  EXPECT_FALSE(PixelEditorStore::shared().draftWithId(model->draft->id));
}

TEST_F(ModelFlowTest, DiscardingTheStandInForAGoneDraftRevertsItToBlank) {
  platform::UserDefaults::standard().setBool(PixelEditorScreenModel::kAutoSaveKey, false);
  open(PixelEditorOpenMode::openExisting("00000000-0000-4000-8000-000000000000"));
  // A copy taken before the stroke, to compare with after the discard.
  const auto blank = model->draft->pixels;
  paint(4, 4);
  // Makes sure the stroke changed something, else the final comparison would pass without any
  // revert.
  ASSERT_NE(model->draft->pixels, blank);
  model->requestLeave();
  settle();
  tap(slotTextCenter("pixel_editor_save_before_leaving_discard"));
  advance(0.5);
  ASSERT_TRUE(model->leaveRequested.get());
  ASSERT_TRUE(PixelEditorStore::shared().waitForFileOperations(std::chrono::seconds(5)));
  settle();
  // Kept in the store and on disk, back to the blank cells it was written with.
  const auto kept = PixelEditorStore::shared().draftWithId(model->draft->id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->pixels, blank);
  const auto file = PixelEditorStore::shared().fileFor(model->draft->id);
  EXPECT_TRUE(file && std::filesystem::exists(*file));
}

TEST_F(ModelFlowTest, PublishRefusesAnEmptyPictureAndThenPlaysThePublishedDrawing) {
  auto bridge = std::make_shared<PublishRecordingBridge>();
  MurraBridge::setShared(bridge);
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  // Nothing is painted yet, so the request ends in a toast and no confirmation.
  model->requestPublish();
  settle();
  EXPECT_TRUE(slotShowsText("pixel_editor_publish_empty_toast"));
  paint(2, 2);
  model->requestPublish();
  settle();
  ASSERT_TRUE(slotShowsText("pixel_editor_publish_confirm_confirm"));
  tap(slotTextCenter("pixel_editor_publish_confirm_confirm"));
  advance(0.5);
  // One entry in all: the refused first request never reached the bridge.
  EXPECT_EQ(bridge->types, std::vector<std::string>{"pixel_drawing"});
  ASSERT_TRUE(model->publishedProject.get());
  EXPECT_EQ(sender->reports.back(), (std::pair<std::string, std::optional<std::string>>{
                                        "pixel_editor_project_created_from_draft", std::nullopt}))
      << "the report carries no content";
  EXPECT_FALSE(model->leaving) << "the editor stays open under the game";
}

TEST_F(ModelFlowTest, APublishTheStoreRefusesShowsTheErrorAndNoGame) {
  // Without a bridge the store has nothing to publish through.
  MurraBridge::setShared(nullptr);
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  paint(2, 2);
  // Removes the creation report, so that an empty list at the end means no success was reported.
  sender->reports.clear();
  // Called directly, past the confirmation that requestPublish shows.
  model->publish();
  settle();
  EXPECT_TRUE(slotShowsText("toast_error_title"));
  EXPECT_FALSE(model->publishedProject.get());
  EXPECT_TRUE(sender->reports.empty());
}

TEST_F(ModelFlowTest, NothingPublishesOnceLeaving) {
  MurraBridge::setShared(std::make_shared<PublishRecordingBridge>());
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  paint(2, 2);
  model->requestPublish();
  settle();
  // The confirmation is already up when the model starts to leave. Both its button and a fresh
  // request after it must do nothing.
  model->closeWithoutProfile();
  EXPECT_FALSE(model->leaveToProfile);
  tap(slotTextCenter("pixel_editor_publish_confirm_confirm"));
  advance(0.5);
  model->requestPublish();
  EXPECT_FALSE(model->publishedProject.get());
}

TEST_F(ModelFlowTest, AScreenClosedFromOutsideCommitsThePreviewAndSavesNow) {
  platform::UserDefaults::standard().setBool(PixelEditorScreenModel::kAutoSaveKey, false);
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  model->session->selectTool(PixelEditorToolType::line);
  // The line runs along row 1 from column 1 to 8, so cell (1, 5) lies on it and cell (0, 5) stays
  // background.
  model->session->setPreview(std::make_unique<LinePreview>(1, 1, 1, 8));
  const auto stamped = model->draft->updatedAt;
  // Moves the clock on, so that a save gives a different time stamp from the one noted above.
  advance(0.1);
  model->screenClosedFromOutside();
  EXPECT_FALSE(model->session->preview);
  EXPECT_NE(model->draft->pixels[1][5], model->draft->pixels[0][5]) << "the line is in the draft";
  EXPECT_NE(model->draft->updatedAt, stamped) << "saved at once, auto-save or not";
}

TEST_F(ModelFlowTest, ASecondTooltipTwoSecondsLaterGetsItsFullTime) {
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  model->selectTool(PixelEditorToolType::bucket);
  ASSERT_TRUE(model->tooltip.get());
  EXPECT_EQ(model->tooltip.get()->anchor, PixelEditorTooltipAnchor::tool(PixelEditorToolType::bucket));
  advance(2.0);
  model->selectTool(PixelEditorToolType::line);
  // The first tooltip began 4.3 seconds ago and the second 2.3. Were the first one's hide still
  // pending, it would have cleared the second by now.
  advance(2.3);
  ASSERT_TRUE(model->tooltip.get());
  EXPECT_EQ(model->tooltip.get()->text, "pixel_editor_tooltip_line");
  advance(0.2);
  EXPECT_FALSE(model->tooltip.get());
  model->selectTool(PixelEditorToolType::overlay);
  EXPECT_FALSE(model->tooltip.get()) << "the overlay tool has no tooltip";
  // A hide still pending when the model goes reaches nothing.
  model->selectTool(PixelEditorToolType::rect);
  model.reset();
  // Well past a tooltip's full time, so the pending hide comes due here with no model left.
  advance(3.0);
}

TEST_F(ModelFlowTest, TappingTheSelectedSwatchEditsItDeleteForUnusedMigrateForUsed) {
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  // Palette [white, black], black selected; every cell is the white background.
  model->tapSwatch(1);
  ASSERT_TRUE(model->colorPicker.get());
  EXPECT_TRUE(model->colorPicker.get()->canDelete);
  EXPECT_FALSE(model->colorPicker.get()->canMigrate);
  EXPECT_FALSE(model->colorPicker.get()->onMigrate);
  // Closes the request by hand, so that the next check sees only what the tap on the other swatch
  // does.
  model->colorPicker = std::nullopt;
  model->tapSwatch(0);
  EXPECT_FALSE(model->colorPicker.get()) << "another swatch only selects";
  EXPECT_EQ(model->selectedColorIndex.get(), 0);
  model->tapSwatch(0);
  ASSERT_TRUE(model->colorPicker.get());
  // All 10 × 10 cells are white, hence 100 uses. A colour in use offers migration and no delete
  // action.
  EXPECT_EQ(model->colorPicker.get()->editedUsageCount, 100);
  EXPECT_TRUE(model->colorPicker.get()->canMigrate);
  EXPECT_FALSE(model->colorPicker.get()->onDelete);
  // The request outlives nothing: once the model is gone its actions do nothing.
  const auto request = *model->colorPicker.get();
  model.reset();
  request.onPicked(RGBA32::opaque(1, 2, 3));
}

TEST_F(ModelFlowTest, AddedColourIsScrolledToAndOptionStepsStayInRange) {
  open(PixelEditorOpenMode::newDraft("Cat", 10, RGBA32::opaque(255, 255, 255)));
  model->requestAddColor();
  ASSERT_TRUE(model->colorPicker.get());
  // An index of -1 marks a request for a new colour, not an edit of one in the palette.
  EXPECT_EQ(model->colorPicker.get()->editedIndex, -1);
  model->colorPicker.get()->onPicked(RGBA32::opaque(255, 0, 0));
  EXPECT_EQ(model->palette.get().size(), 3u);
  ASSERT_TRUE(model->scrollToSwatch.get());
  EXPECT_EQ(model->palette.get()[static_cast<std::size_t>(*model->scrollToSwatch.get())], RGBA32::opaque(255, 0, 0));
  // Twenty steps are more than the range holds, so the size must stop at 16 on the way up and at 1
  // on the way down.
  for (int i = 0; i < 20; ++i) model->stepBrushSize(+1);
  EXPECT_EQ(model->brushSize.get(), 16);
  for (int i = 0; i < 20; ++i) model->stepBrushSize(-1);
  EXPECT_EQ(model->brushSize.get(), 1);
  // Set behind the model's back, so the thickness step has a fill to switch off: a thickness only
  // applies to an outlined shape.
  model->session->shapeOptions->filled = true;
  model->stepShapeThickness(+1);
  EXPECT_FALSE(model->shapeFilled.get());
  EXPECT_EQ(model->shapeThickness.get(), 2);
}

}  // namespace
}  // namespace dotwell::test
