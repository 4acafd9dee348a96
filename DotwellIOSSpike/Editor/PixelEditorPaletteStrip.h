#pragma once
// The pixel editor's palette row (70 high, white reaching under the safe areas): the drawing's
// colours as swatches in a horizontal scroll list, each identified by its palette index, then the
// add key. A swatch tap goes to the model (select and highlight, edit the selected colour, or
// recolour a selection); the add key asks for a new colour. When the model asks it to scroll to a
// swatch (after a colour was added) the list centres that swatch over 0.18 s and clears the
// request, so the same index can be asked for again. Keeps no state. Main loop.
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

struct PixelEditorPaletteStrip : platform::ui::decl::View<PixelEditorPaletteStrip> {
  static constexpr double kScrollSeconds = 0.18;

  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit PixelEditorPaletteStrip(std::shared_ptr<PixelEditorScreenModel> model) : model(std::move(model)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
