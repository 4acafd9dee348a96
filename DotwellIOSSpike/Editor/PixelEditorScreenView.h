#pragma once
// `PixelEditorScreenView`: the pixel editor's screen, presented full screen while the router
// holds pixel-editor arguments. It makes one screen model per presentation from the arguments'
// mode and lays the editor out top to bottom (top bar, layer controls, canvas, tool option row,
// tool row, palette strip, an optional banner slot), with the settings page, the colour picker,
// the import panel and the tooltip bubble over it on demand. It reports its display, saves the
// draft whenever the app goes to the background, and closes when the model asks: the cover goes,
// the create tab returns to its hub and, after the close button, the app shows the profile's
// drafts. A published drawing opens in the game over the editor; leaving the game saves and
// closes the editor too. A close from outside (baby mode switching on) commits and saves first.
//
// Main loop.
#include <Editor/Engine/PixelEditorArgs.h>

#include <BoardModel/DrawingRaw.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>
#include <optional>

namespace dotwell {

class PixelEditorScreenModel;

struct PixelEditorScreenView : platform::ui::decl::View<PixelEditorScreenView> {
  /// Safe-area reports within this distance of the current correction are ignored.
  static constexpr double kSafeAreaHysteresis = 0.5;

  PixelEditorArgs args;
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;

  explicit PixelEditorScreenView(PixelEditorArgs args);
  platform::ui::decl::AnyView body() const;

  /// The model of this presentation once its body has been built (tests).
  std::shared_ptr<PixelEditorScreenModel> model() const;

  /// The correction the probe's report `reported` leads to from `current`.
  static double correctedTop(double current, double reported);

  struct Slot;

 private:
  platform::ui::decl::State<std::shared_ptr<Slot>> slot_;
};

}  // namespace dotwell
