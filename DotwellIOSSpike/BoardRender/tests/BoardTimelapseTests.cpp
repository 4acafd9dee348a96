// The timelapse and its cues on the virtual clock: phase order and timing of the first run and
// of a replay, cells a frame, the dropped replay request, the secret overlay's fade before the
// first run, and waves whose cells were painted meanwhile.
#include "BoardRendererFixture.h"

#include <algorithm>

namespace dotwell::test {
namespace {

// 10 × 10: paintable colour 1 everywhere but a pre-coloured top row.
DrawingRaw replayBoard() {
  // Ninety cells hold 1 and the ten of row 0 hold -2: a negative value is a cell pre-coloured with
  // the palette colour of that magnitude. The frame and cue counts in the tests rest on this 90 +
  // 10 split.
  std::vector<std::vector<std::int64_t>> m(10, std::vector<std::int64_t>(10, 1));
  for (auto& v : m[0]) v = -2;
  return drawing(m, {"#3366CC", "#CC6633"});
}

std::size_t count(const std::vector<std::string>& events, std::string_view e) {
  return static_cast<std::size_t>(std::count(events.begin(), events.end(), e));
}

// Counts raw flags, whatever the cell's value. Pre-coloured cells start unflagged and are flagged
// by the replay, so a fresh board gives 0, a fully painted one 90 and a replayed one 100.
std::int64_t paintedFlags(const BoardModel& m) {
  std::int64_t n = 0;
  for (std::int64_t row = 0; row < m.rows(); ++row)
    for (std::int64_t col = 0; col < m.cols(); ++col) n += m.isPainted(col, row) ? 1 : 0;
  return n;
}

TEST_F(BoardRendererTest, TheFirstRunFadesPausesPulsesAndReplaysInOrder) {
  makeRenderer(replayBoard(), {375, 812});
  renderer->requestCompleteBoard();  // paints the picture, which finishes it
  frame();
  EXPECT_EQ(model->finished.get(), 1);
  frame();  // the finish is noticed: the result framing starts, the replay waits for it
  EXPECT_TRUE(renderer->firstTimelapsePending());
  EXPECT_FALSE(renderer->timelapse().has_value());
  // Painting and finishing the board give cues of their own; dropping them here lets the exact
  // list below hold just what the start of the timelapse plays.
  cues->events.clear();

  run(0.5);  // the framing ends; the timelapse starts on the next frame
  run(1.0 / 60);
  ASSERT_TRUE(renderer->timelapse().has_value());
  EXPECT_TRUE(model->timelapseRunning.get());
  EXPECT_EQ(cues->events, (std::vector<std::string>{"medium", "sfx:swoosh2"}));
  EXPECT_EQ(renderer->timelapse()->fgPerFrame, 1u) << "90 paintable cells: one a frame";
  EXPECT_EQ(renderer->timelapse()->bgPerFrame, 1u) << "10 × 10: one a frame";

  // The fade lasts about a quarter of a second, so one frame moves the saturation by roughly
  // 0.067; the tolerance of 0.08 allows for being one frame early or late.
  run(0.125);
  EXPECT_NEAR(uniforms().saturation, 0.5f, 0.08f) << "half way through the fade";
  run(0.15);
  EXPECT_EQ(renderer->timelapse()->phase, 1);
  EXPECT_EQ(uniforms().saturation, 0.0f);
  // About 0.535 s in: the grey pause has also lasted about a quarter of a second. The checks add
  // up from one run to the next, so changing one duration shifts those after it.
  run(0.26);
  EXPECT_EQ(renderer->timelapse()->phase, 2);
  run(0.07);
  EXPECT_GT(uniforms().independentZoom, 1.05f) << "the pulse";
  run(0.1);
  EXPECT_EQ(renderer->timelapse()->phase, 3);
  EXPECT_EQ(uniforms().independentZoom, 1.0f);
  EXPECT_EQ(uniforms().saturation, 1.0f);
  EXPECT_LE(paintedFlags(*model), 5) << "cleared, replay just begun";

  // 90 paintable cells and then 10 pre-coloured ones, one a frame, take 100 frames or about 1.7 s,
  // so 3 s leaves room for the end.
  run(3.0);
  EXPECT_FALSE(renderer->timelapse().has_value());
  EXPECT_FALSE(model->timelapseRunning.get());
  EXPECT_EQ(paintedFlags(*model), 100) << "every paintable and pre-coloured cell";
  const auto& e = cues->events;
  // Gives the position of a cue's first occurrence. "medium" is played both at the start and at
  // the end, so the last one is checked through back() instead.
  const auto at = [&](std::string_view s) { return std::find(e.begin(), e.end(), s) - e.begin(); };
  EXPECT_LT(at("sfx:swoosh2"), at("sfx:complete"));
  EXPECT_LT(at("sfx:complete"), at("sfx:fanfare"));
  EXPECT_LT(at("sfx:fanfare"), at("transient"));
  EXPECT_EQ(count(e, "transient"), 100u) << "one per replay frame that marked cells";
  EXPECT_EQ(e.back(), "medium");
}

TEST_F(BoardRendererTest, AReplaySkipsThePauseAndARequestDuringOneIsDropped) {
  makeRenderer(replayBoard(), {375, 812});
  frame();
  EXPECT_FALSE(renderer->timelapse().has_value()) << "an unmoved counter asks for nothing";
  EXPECT_TRUE(cues->events.empty());

  // The renderer compares this counter with the value it last saw; the frame above took the
  // starting value, so one step up is one request.
  ++model->timelapseReplayToken;
  frame();
  ASSERT_TRUE(renderer->timelapse().has_value());
  EXPECT_FALSE(renderer->timelapse()->first);
  EXPECT_EQ(cues->events, (std::vector<std::string>{"sfx:click", "sfx:applause", "medium", "sfx:swoosh2"}));
  // The replay's fade is over within 160 ms, and phases 1 and 2, the pause and the pulse, belong
  // to the first run alone.
  run(0.2);
  EXPECT_EQ(renderer->timelapse()->phase, 3) << "fade straight into the replay";

  ++model->timelapseReplayToken;
  cues->events.clear();
  frame();
  EXPECT_EQ(count(cues->events, "sfx:click") + count(cues->events, "sfx:applause"), 0u);
  EXPECT_EQ(renderer->timelapse()->phase, 3) << "not restarted";
  // Long enough for the running replay to end. Had the second request been queued, its click would
  // show up in the cues after that end.
  run(3.0);
  EXPECT_FALSE(renderer->timelapse().has_value());
  EXPECT_EQ(count(cues->events, "sfx:complete") + count(cues->events, "sfx:fanfare"), 0u);
  EXPECT_EQ(count(cues->events, "sfx:click"), 0u) << "the dropped request is not kept for later";

  // Once it has ended, the next request replays again.
  ++model->timelapseReplayToken;
  cues->events.clear();
  frame();
  ASSERT_TRUE(renderer->timelapse().has_value());
  EXPECT_EQ(cues->events, (std::vector<std::string>{"sfx:click", "sfx:applause", "medium", "sfx:swoosh2"}));
}

TEST_F(BoardRendererTest, ABoardWithoutPrecolouredCellsEndsOnTheFirstPrecolouredFrame) {
  makeRenderer(filled(2, 2), {375, 812});
  renderer->startTimelapse(false);
  // Jumps past the fade in one step, so that the single frame below enters phase 3 and the frames
  // after it can be counted one by one.
  loop.advance(std::chrono::milliseconds(160));
  frame();  // the replay's fade ends: the board is cleared
  ASSERT_EQ(renderer->timelapse()->phase, 3);
  frame();  // 4 cells, one a frame
  frame();
  frame();
  frame();
  // The fourth cell moves the timelapse on to the pre-coloured phase, which still takes a frame of
  // its own to find nothing and end.
  EXPECT_EQ(renderer->timelapse()->phase, 4);
  frame();
  EXPECT_FALSE(renderer->timelapse().has_value());
}

// Larger boards mark more cells a frame so that the replay keeps its length: 2400 cells at 20 a
// frame take 120 frames, 1600 at 13 take 124. Small boards stay at one a frame.
TEST_F(BoardRendererTest, CellsPerFrameFollowTheBoardsSize) {
  struct Case {
    std::int64_t rows, cols;
    std::size_t fg, bg;
  } cases[] = {{10, 10, 1, 1}, {40, 60, 20, 80}, {40, 40, 13, 52}};
  for (const auto& c : cases) {
    makeRenderer(filled(c.rows, c.cols), {375, 812});
    renderer->startTimelapse(true);
    EXPECT_EQ(renderer->timelapse()->fgPerFrame, c.fg) << c.rows << "x" << c.cols;
    EXPECT_EQ(renderer->timelapse()->bgPerFrame, c.bg) << c.rows << "x" << c.cols;
  }
}

TEST_F(BoardRendererTest, TheModelsDebugCountersPaintOnTheNextFrame) {
  // Colour 1 on the left half, colour 2 on the right, under a pre-coloured top row.
  std::vector<std::vector<std::int64_t>> m(10, std::vector<std::int64_t>(10, 1));
  // Must come before the top row is set, or its right half would become colour 2. Nine rows of
  // five cells remain for each colour, 45 and 45.
  for (auto& row : m)
    for (std::size_t c = 5; c < row.size(); ++c) row[c] = 2;
  for (auto& v : m[0]) v = -2;
  // Built by hand because the counter has to move after the model exists but before the renderer
  // does.
  model = std::make_shared<BoardModel>(drawing(m, {"#3366CC", "#CC6633"}), false, saves, *defaults);
  model->debugCompleteToken = 3;  // moved before the screen existed: not a request for it
  makeRendererFor({375, 812});
  frame();
  EXPECT_EQ(paintedFlags(*model), 0);

  model->selectedIndex.set(0);
  ++model->debugCompleteColorToken;
  frame();
  EXPECT_EQ(paintedFlags(*model), 0) << "no colour selected: the counter is only taken";
  model->selectedIndex.set(1);
  frame();
  EXPECT_EQ(paintedFlags(*model), 0) << "an unchanged counter asks for nothing";
  ++model->debugCompleteColorToken;
  frame();
  EXPECT_EQ(paintedFlags(*model), 45) << "the 45 cells of colour 1";
  // Completing the board adds the 45 cells of colour 2; the ten pre-coloured cells are not
  // flagged, hence 90 and not 100.
  ++model->debugCompleteToken;
  frame();
  EXPECT_EQ(paintedFlags(*model), 90);
}

TEST_F(BoardRendererTest, ASecretOverlayFadesOutBeforeTheFirstRun) {
  makeRenderer(replayBoard(), {375, 812});
  model->isSecret.set(true);
  renderer->requestCompleteBoard();
  frame();
  frame();
  ASSERT_TRUE(renderer->firstTimelapsePending());
  // The framing is over by now, so the overlay is what holds the timelapse back. After 31 frames
  // its strength is 1 - 31/60, about 0.48.
  run(0.5);
  EXPECT_NEAR(uniforms().secretStrength, 0.5f, 0.05f) << "a sixtieth a frame: half way after 31 frames";
  EXPECT_FALSE(renderer->timelapse().has_value()) << "waits for the overlay";
  run(0.52);
  EXPECT_EQ(uniforms().secretStrength, 0.0f);
  EXPECT_TRUE(renderer->timelapse().has_value());
}

TEST_F(BoardRendererTest, AWaveWhoseCellsWerePaintedMeanwhileStillGivesItsCue) {
  makeRenderer(replayBoard(), {375, 812});
  std::size_t particleCalls = 0;
  renderer->onTilesPainted = [&](const auto&) { ++particleCalls; };
  renderer->scheduleWaves({{BoardCell{3, 3}}, {BoardCell{4, 4}}});
  // Painted straight on the model, not through the renderer, so the second wave finds its one cell
  // done when it falls due.
  model->paintCell(4, 4);
  model->afterPaint();
  frame();
  EXPECT_EQ(particleCalls, 1u);
  EXPECT_EQ(count(cues->events, "pop"), 1u);
  // The second wave is not yet due on the first frame but is after 40 ms more.
  loop.advance(std::chrono::milliseconds(40));
  frame();
  EXPECT_EQ(particleCalls, 1u) << "nothing left to paint: no particles";
  EXPECT_EQ(count(cues->events, "pop"), 2u) << "but the cue still plays";
}

}  // namespace
}  // namespace dotwell::test
