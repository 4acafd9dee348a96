// The timed side of the board: tool waves and firework bursts released by the frame, paint
// particles, the timelapse replay of a finished picture, the debug completions and the cues.
#include <BoardRender/BoardRenderer.h>

#include <BoardRender/BoardCues.h>

#include <Platform/Core/Random.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

using platform::ui::Point;
using platform::ui::Size;

namespace {

constexpr float kCueVolume = 0.4f;

std::vector<BoardCell> flatten(const std::vector<std::vector<BoardCell>>& groups) {
  std::vector<BoardCell> all;
  for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}

double uniformIn(double lo, double hi) { return lo + (hi - lo) * platform::RandomSource::shared().unit(); }

}  // namespace

// ---- scheduling --------------------------------------------------------------------------------

void BoardRenderer::scheduleWaves(const std::vector<std::vector<BoardCell>>& waves) {
  // Waves are 1/30 s apart: the first is due at once and the fourth after 0.1 s. The final true in
  // each entry asks releaseWaves for the pop and the haptic.
  const double t0 = now();
  for (std::size_t k = 0; k < waves.size(); ++k)
    pendingWaves_.push_back({waves[k], t0 + static_cast<double>(k) / 30.0, true});
  // The camera frames the cells of all waves together. focusOnCells does nothing for a secret
  // picture, but the waves still play.
  focusOnCells(flatten(waves), false, 0.5);
}

void BoardRenderer::scheduleBombWaves(const std::vector<std::vector<BoardCell>>& waves) {
  const double t0 = now();
  double at = t0;
  // Each gap is 1.5 times the one before, so the blast slows as it spreads: rings start at 0,
  // 0.015, 0.0375 and 0.07125 s.
  double gap = 0.015;
  for (std::size_t k = 0; k < waves.size(); ++k) {
    if (k > 0) {
      at += gap;
      gap *= 1.5;
    }
    pendingWaves_.push_back({waves[k], at, true});
  }
  focusOnCells(flatten(waves), false, 0.5);
}

void BoardRenderer::scheduleFireworks(const std::vector<std::vector<BoardCell>>& groups, Size viewSize) {
  auto& random = platform::RandomSource::shared();
  const double t0 = now();
  double t = t0 + 0.2;
  double c = 1;
  double latest = t;
  for (const auto& group : groups) {
    if (group.empty()) {
      // An empty group still queues a wave without cells. It paints nothing but keeps its pop and
      // its place in the rhythm.
      pendingWaves_.push_back({{}, t, true});
    } else {
      // A group is cut into at most six chunks, released 1/60 s apart. For 20 cells the size is 25
      // / 6 = 4 and there are 23 / 4 = 5 chunks; for 7 cells the size is 2 and the chunks hold 2,
      // 2, 2 and 1. Only the first chunk carries feedback, so a group pops once.
      const std::size_t size = std::max<std::size_t>(1, (group.size() + 5) / 6);
      const std::size_t chunks = (group.size() + size - 1) / size;
      for (std::size_t j = 0; j < chunks; ++j) {
        const auto first = group.begin() + static_cast<std::ptrdiff_t>(j * size);
        const auto last = group.begin() + static_cast<std::ptrdiff_t>(std::min(group.size(), (j + 1) * size));
        pendingWaves_.push_back({std::vector<BoardCell>(first, last), t + static_cast<double>(j) / 60.0, j == 0});
      }
      // The random gaps shrink by 2% per group and can become shorter than the 5/60 s that six
      // chunks take. The last chunk may then fall after t, so its time is tracked separately.
      latest = std::max(latest, t + static_cast<double>(chunks - 1) / 60.0);
    }
    const double gap = random.unit() < 0.33 ? 0.1 : c * uniformIn(0.15, 0.4);
    t += gap;
    c *= 0.98;
  }
  focusOnCells(flatten(groups), true, 0.5);
  const double end = std::max(latest, t);
  // Bursts begin half a second from now and go on until the painting ends. A single group followed
  // by the 0.1 s gap ends at 0.3 s and gets no burst at all.
  double s = now() + 0.5;
  c = 1;
  while (end > s) {
    pendingFireworks_.push_back({s, Point{uniformIn(0, viewSize.width), uniformIn(0, viewSize.height)}});
    const double gap = random.unit() < 0.33 ? 0.05 : c * uniformIn(0.1, 0.25);
    s += gap;
    c *= 0.98;
  }
  needsRedraw_ = true;
}

// ---- release -----------------------------------------------------------------------------------

void BoardRenderer::releaseWaves(Size viewSize) {
  // Due waves are moved out and the rest packed to the front in their old order. The pending list
  // is settled before any cell is painted, so no wave is released twice.
  if (pendingWaves_.empty()) return;
  const double t = now();
  bool painted = false;
  bool feedback = false;
  std::vector<PendingWave> due;
  auto keep = pendingWaves_.begin();
  for (auto it = pendingWaves_.begin(); it != pendingWaves_.end(); ++it) {
    if (it->at <= t) {
      due.push_back(std::move(*it));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  pendingWaves_.erase(keep, pendingWaves_.end());
  // Cells are filtered now, not when scheduled, because the player or an earlier wave may have
  // painted some of them in the meantime.
  for (const auto& wave : due) {
    feedback = feedback || wave.feedback;
    std::vector<BoardCell> selected;
    for (const auto& c : wave.cells)
      if (model->value(c.col, c.row) > 0 && !model->isPainted(c.col, c.row)) selected.push_back(c);
    if (selected.empty()) continue;
    bool any = false;
    // paintCell must stay on the left of the ||. With the operands swapped, painting would stop
    // after the first cell that succeeds.
    for (const auto& c : selected) any = model->paintCell(c.col, c.row) || any;
    if (any) model->afterPaint();
    painted = painted || any;
    emitParticles(selected, 4, viewSize);
  }
  // However many waves fall due in a frame, the solution is uploaded once, after the last of them.
  // The feedback below is likewise merged into one pop, and it plays even if no cell was left to
  // paint.
  if (painted) {
    uploadSolution();
    needsRedraw_ = true;
  }
  if (feedback) {
    cues_->playPop();
    cues_->playTransient(0.4f, 0.8f);
  }
}

void BoardRenderer::releaseFireworks() {
  if (pendingFireworks_.empty()) return;
  const double t = now();
  std::vector<Point> due;
  // Points are collected while the list is pruned and reported afterwards, so onFirework never
  // runs while pendingFireworks_ is being walked.
  std::erase_if(pendingFireworks_, [&](const PendingFirework& f) {
    if (f.at > t) return false;
    due.push_back(f.point);
    return true;
  });
  for (const auto& p : due)
    if (onFirework) onFirework(p);
  // Reached on every frame with bursts waiting, even if none was due, so drawing goes on until the
  // list is empty.
  needsRedraw_ = true;
}

void BoardRenderer::emitParticles(const std::vector<BoardCell>& cells, std::int64_t count, Size viewSize) {
  if (!onTilesPainted || cells.empty()) return;
  std::vector<PaintedTileParticleEvent> events;
  const auto& palette = model->paletteRGB();
  for (const auto& c : cells) {
    std::int64_t v = model->value(c.col, c.row);
    // Background cells hold negative values and share the palette, whose colours are numbered from
    // 1: both 3 and -3 read palette[2]. Values outside either palette count are skipped, which
    // keeps the index in range.
    v = v < 0 ? -v : v;
    if (v < 1 || v > model->paletteCount() || v > static_cast<std::int64_t>(palette.size())) continue;
    events.push_back({cellScreenPoint(c.col, c.row, viewSize), palette[static_cast<std::size_t>(v - 1)], count});
  }
  onTilesPainted(events);
}

// ---- timelapse ---------------------------------------------------------------------------------

void BoardRenderer::startTimelapse(bool first) {
  auto& random = platform::RandomSource::shared();
  // The foreground comes back in a random order and direction, while the background is always
  // filled along the forward spiral. Cells with value 0 go into neither list.
  const auto order = static_cast<CellOrder>(random.uniform(0, 2));
  const bool reversed = random.unit() < 0.5;
  TimelapseRun run;
  for (const auto& c : model->timelapseOrder(order, reversed))
    if (model->value(c.col, c.row) > 0) run.fg.push_back(c);
  for (const auto& c : model->timelapseOrder(CellOrder::spiral, false))
    if (model->value(c.col, c.row) < 0) run.bg.push_back(c);
  // Half of a sixtieth of the foreground is marked per call, so 2400 cells give 20 a call and 120
  // calls. Below 120 cells the floor is 0, and the minimum of 1 keeps the replay advancing.
  run.fgPerFrame = static_cast<std::size_t>(std::max<std::int64_t>(
      1, static_cast<std::int64_t>(std::floor(static_cast<double>(model->foreground()) / 60.0 * 0.5))));
  // The background batch is four times as dense and is based on the whole board, not on the
  // background cells alone: 64 by 64 gives 4 * 34 = 136. A result of 0 is raised to 1, as the fill
  // would otherwise never end.
  const auto bgBatch = 4 * static_cast<std::int64_t>(
                               std::floor(static_cast<double>(model->cols() * model->rows()) / 60.0 * 0.5));
  run.bgPerFrame = bgBatch == 0 ? 1 : static_cast<std::size_t>(bgBatch);
  run.phase = 0;
  run.phaseStart = now();
  run.first = first;
  timelapse_ = std::move(run);
  model->timelapseRunning.set(true);
  cues_->mediumImpact();
  if (!first) satUniform_ = 1;
  cues_->play("swoosh2", 1, kCueVolume);
  needsRedraw_ = true;
}

void BoardRenderer::markReplayCell(const GridCell& cell) { model->markPaintedForReplay(cell.col, cell.row); }

// Phase 0 fades satUniform_ to 0, 1 waits, 2 pulses the zoom, 3 replays the foreground and the
// default case the background. A first run passes through all of them, while a replay goes from 0
// straight to 3. Phases 0 to 2 follow the clock, the fills advance by a batch per call.
void BoardRenderer::advanceTimelapse(Size viewSize) {
  if (!timelapse_) return;
  needsRedraw_ = true;
  TimelapseRun& run = *timelapse_;
  const double t = now();
  const double e = t - run.phaseStart;
  const auto nextPhase = [&](int phase) {
    run.phase = phase;
    run.phaseStart = t;
  };
  switch (run.phase) {
    case 0: {
      const double w = run.first ? 0.25 : 0.15;
      satUniform_ = static_cast<float>(std::max(0.0, 1 - e / w));
      if (e >= w) {
        satUniform_ = 0;
        if (run.first) {
          cues_->play("complete", 1, kCueVolume);
          nextPhase(1);
        } else {
          // The flags are cleared before the upload, so the picture that returns at full
          // satUniform_ is the unpainted one that phase 3 fills in.
          model->clearPaintFlags();
          satUniform_ = 1;
          uploadSolution();
          nextPhase(3);
        }
      }
      break;
    }
    case 1:
      if (e >= 0.25) {
        cues_->play("fanfare", 1, kCueVolume);
        nextPhase(2);
      }
      break;
    case 2: {
      // x runs from -0.5 to 0.5, which makes the zoom a parabola: 1 at both ends, 1.1 in the
      // middle at 0.075 s. It is set to exactly 1 afterwards, since the last sample may miss the
      // end.
      const double x = std::min(e / 0.15, 1.0) - 0.5;
      independentZoomUniform_ = static_cast<float>(1 + 0.1 * (1 - 4 * x * x));
      if (e >= 0.15) {
        independentZoomUniform_ = 1;
        model->clearPaintFlags();
        satUniform_ = 1;
        uploadSolution();
        nextPhase(3);
      }
      break;
    }
    case 3: {
      std::size_t marked = 0;
      while (marked < run.fgPerFrame && run.fgIndex < run.fg.size()) markReplayCell(run.fg[run.fgIndex++]), ++marked;
      if (marked > 0) {
        uploadSolution();
        // Only a full batch throws particles, and only from its last cell. A shorter final batch
        // ends without them.
        if (marked == run.fgPerFrame) {
          const auto& last = run.fg[run.fgIndex - 1];
          emitParticles({BoardCell{last.col, last.row}}, 2, viewSize);
        }
        cues_->playTransient(0.4f, 0.8f);
      }
      // The phase is set directly because the background fill does not read phaseStart. With no
      // foreground cells this happens on the first call.
      if (run.fgIndex >= run.fg.size()) run.phase = 4;
      break;
    }
    default: {
      std::size_t marked = 0;
      while (marked < run.bgPerFrame && run.bgIndex < run.bg.size()) markReplayCell(run.bg[run.bgIndex++]), ++marked;
      if (marked > 0) {
        uploadSolution();
        cues_->playTransient(0.4f, 0.8f);
      }
      if (run.bgIndex >= run.bg.size()) {
        // This destroys the object that run refers to, so nothing after it may use run.
        timelapse_.reset();
        model->timelapseRunning.set(false);
        cues_->mediumImpact();
        model->revision.set(model->revision.get() + 1);
      }
      break;
    }
  }
}

// For a secret picture the cover loses 1/60 per call, so a full one takes about 60 calls. The
// timelapse starts once the cover is gone and the camera has stopped focusing, whichever comes
// last.
void BoardRenderer::stepFirstTimelapse() {
  if (!pendingFirstTimelapse_) return;
  const bool secret = model->isSecret.get();
  if (secret && secretAlpha_ > 0) {
    secretAlpha_ = std::max(0.0f, secretAlpha_ - 1.0f / 60.0f);
    needsRedraw_ = true;
  }
  if (!camera_.isFocusing() && (!secret || secretAlpha_ <= 0)) {
    pendingFirstTimelapse_ = false;
    startTimelapse(true);
  }
}

void BoardRenderer::stepDebugCompletions() {
  if (model->debugCompleteToken != lastDebugCompleteToken_) {
    lastDebugCompleteToken_ = model->debugCompleteToken;
    // The model's tokens and the screen's request methods set the same flags, so the painting
    // happens here, in the frame step, whichever way it was asked for.
    completeBoardRequested_ = true;
  }
  if (model->debugCompleteColorToken != lastDebugCompleteColorToken_) {
    lastDebugCompleteColorToken_ = model->debugCompleteColorToken;
    completeColorRequested_ = true;
  }
  if (completeBoardRequested_) {
    completeBoardRequested_ = false;
    std::vector<BoardCell> cells;
    for (std::int64_t row = 0; row < model->rows(); ++row)
      for (std::int64_t col = 0; col < model->cols(); ++col)
        if (model->value(col, row) > 0 && !model->isPainted(col, row)) cells.push_back({col, row});
    model->paintCells(cells);
    uploadSolution();
    needsRedraw_ = true;
  }
  if (completeColorRequested_) {
    completeColorRequested_ = false;
    // The request is already cleared, so asking without a selected colour has no effect later
    // either.
    if (model->selectedIndex.get() > 0) {
      model->paintCells(model->unpaintedCells(model->selectedIndex.get()));
      uploadSolution();
      needsRedraw_ = true;
    }
  }
}

void BoardRenderer::stepReplayRequest() {
  if (model->timelapseReplayToken == lastTimelapseReplayToken_) return;
  // The token is stored before the running check, so a replay asked for during a timelapse is
  // dropped rather than queued.
  lastTimelapseReplayToken_ = model->timelapseReplayToken;
  if (timelapse_) return;
  cues_->play("click", 1, kCueVolume);
  cues_->play("applause", 1, kCueVolume);
  startTimelapse(false);
}

// ---- the screen's requests ---------------------------------------------------------------------

void BoardRenderer::requestCompleteBoard() { completeBoardRequested_ = true; }

void BoardRenderer::requestCompleteSelectedColor() { completeColorRequested_ = true; }

void BoardRenderer::setTilt(float signedAngle, float unsignedAngle) {
  gyroSigned_ = signedAngle;
  gyroUnsigned_ = unsignedAngle;
  needsRedraw_ = true;
}

void BoardRenderer::requestRedraw() { needsRedraw_ = true; }

}  // namespace dotwell
