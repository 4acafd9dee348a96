#pragma once
// `DrawingTile`: the frame a drawing is shown in wherever drawings are listed: a rounded frame
// (grey while unfinished, green once complete) around a white, rounded picture area holding any
// thumbnail, with a thin progress bar along its bottom and a corner badge (the completion check,
// or the percentage done).
//
// The progress is clamped to 0 ... 1 before it is shown; a progress that is not a finite number
// shows as 0 (no bar, no percentage).
//
// Built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <string>

namespace dotwell {

/// The progress as shown: clamped to 0 ... 1, and 0 for a value that is not finite.
double displayedDrawingProgress(double progress);
/// The percentage badge's text ("45%"), truncated toward zero.
std::string drawingProgressPercentText(double progress);

struct DrawingTile : platform::ui::decl::View<DrawingTile> {
  bool complete = false;
  double progress = 0;
  double scale = 1;
  double bottomInset = 4;
  bool showProgressBar = true;
  bool showBadge = true;
  std::function<platform::ui::decl::AnyView()> thumb;

  DrawingTile(bool complete, double progress, double scale, double bottomInset, bool showProgressBar, bool showBadge,
              std::function<platform::ui::decl::AnyView()> thumb)
      : complete(complete),
        progress(progress),
        scale(scale),
        bottomInset(bottomInset),
        showProgressBar(showProgressBar),
        showBadge(showBadge),
        thumb(std::move(thumb)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
