#pragma once
// The two rows at the top of the pixel editor:
//
// - `PixelEditorTopBar` (54 high, white): the close button (leave), the editor's icon and its
//   fixed title, the settings key (opens the settings page, hiding this bar at once) and the
//   publish button.
// - `PixelEditorLayerControls` (40 high, 16 in from each side): the grid switch, the import key,
//   the three-way layer view switch (each segment pointing the tooltip at itself, below it) and
//   the undo and redo keys, enabled while the history allows.
//
// Both read the screen model and call it or its session; they keep no state. Main loop.
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

struct PixelEditorTopBar : platform::ui::decl::View<PixelEditorTopBar> {
  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  platform::ui::decl::Binding<bool> settingsChromeHidden;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  PixelEditorTopBar(std::shared_ptr<PixelEditorScreenModel> model,
                    platform::ui::decl::Binding<bool> settingsChromeHidden)
      : model(std::move(model)), settingsChromeHidden(std::move(settingsChromeHidden)) {}
  platform::ui::decl::AnyView body() const;
};

struct PixelEditorLayerControls : platform::ui::decl::View<PixelEditorLayerControls> {
  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit PixelEditorLayerControls(std::shared_ptr<PixelEditorScreenModel> model) : model(std::move(model)) {}
  /// A segment of the layer switch: the tooltip (every press, also for the current mode), then
  /// the view mode.
  static void chooseLayer(PixelEditorScreenModel& model, PixelEditorViewMode mode);
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
