#pragma once
// The keyboard under the pixel editor's canvas, in two rows:
//
// - `PixelEditorToolRow` (44 high, 16 in from each side): one key per tool but the overlay,
//   selected while its tool is active; a press chooses the tool through the model (its tooltip,
//   then the tool or, for resize, a canvas resize).
// - `PixelEditorToolOptionRow` (44 high): the active tool's options in a 260-wide area (brush
//   size, fill and thickness, selection scope and layer, overlay filter and rotation), then,
//   while a preview other than a selection move is pending, its cancel and confirm keys.
//
// The tool, scope and overlay-filter keys register their bounds as tooltip anchors. Both rows read
// the screen model (and the session's pending preview) and keep no state. Main loop.
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

struct PixelEditorToolRow : platform::ui::decl::View<PixelEditorToolRow> {
  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit PixelEditorToolRow(std::shared_ptr<PixelEditorScreenModel> model) : model(std::move(model)) {}
  platform::ui::decl::AnyView body() const;
};

struct PixelEditorToolOptionRow : platform::ui::decl::View<PixelEditorToolOptionRow> {
  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit PixelEditorToolOptionRow(std::shared_ptr<PixelEditorScreenModel> model) : model(std::move(model)) {}

  /// The confirm key: commits the pending preview; after a resize or an overlay the brush comes
  /// back, after a line or shape the tool stays.
  static void confirmPreview(PixelEditorScreenModel& model);
  /// The rotate keys: a quarter turn of the pending overlay (clockwise or not); nothing without one.
  static void rotateOverlay(PixelEditorScreenModel& model, bool clockwise);
  /// The fill keys.
  static void setShapeFilled(PixelEditorScreenModel& model, bool filled);
  /// The scope keys: the tooltip (every press), then the scope.
  static void chooseScope(PixelEditorScreenModel& model, SelectionScope scope);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
