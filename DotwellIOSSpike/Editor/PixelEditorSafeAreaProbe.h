#pragma once
// `PixelEditorSafeAreaProbe`: a plain retained view placed behind the editor's main column that
// measures how far the column reaches into the window's top safe area (the window's top inset
// less the probe's top in window space, never below 0) and reports it to `onChange`. The screen
// pads its top by that amount, so the rows sit below the status bar however the cover was placed.
//
// The view measures when it enters a window, on every layout pass and when the safe area changes,
// and reports only moves of more than half a point (the first measurement always). Reports are
// posted to the main loop, never made inline, so the screen's state never changes inside a layout
// or update; a report holds the view weakly and reaches nothing once the view is gone. It draws
// nothing and has no subviews.
//
// Main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Views/View.h>

#include <functional>
#include <limits>
#include <memory>

namespace dotwell {

struct PixelEditorSafeAreaProbe : platform::ui::decl::View<PixelEditorSafeAreaProbe> {
  class ProbeView : public platform::ui::View {
   public:
    ProbeView() = default;

    std::function<void(double)> onChange = [](double) {};
    double lastCorrection = -std::numeric_limits<double>::infinity();

    void didMoveToWindow() override;
    void layoutSubviews() override;
    void safeAreaInsetsDidChange() override;
    /// Measures now and, when the correction moved by more than half a point, posts a report.
    void measure();
  };

  std::function<void(double)> onChange;

  explicit PixelEditorSafeAreaProbe(std::function<void(double)> onChange);
  platform::ui::decl::AnyView body() const;

 private:
  // The view made once per identity (a fresh holder comes with every description; the node keeps
  // the first).
  struct Slot {
    std::shared_ptr<ProbeView> view;
  };
  platform::ui::decl::State<std::shared_ptr<Slot>> slot_;
};

}  // namespace dotwell
