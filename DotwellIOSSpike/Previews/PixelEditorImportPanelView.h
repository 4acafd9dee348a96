#pragma once
// The pixel editor's import panel: a menu of two buttons (start from a photo, import a draft);
// the second replaces the menu by a grid of the stored drafts but the one open in the editor. A
// chosen draft, or a photo picked from the library and turned into cells, goes to
// `onSourceChosen` as its cell matrix and palette, then the panel closes. The header button goes
// back from the grid to the menu, and closes from the menu; the backdrop closes from either.
//
// A photo loads and converts off the main loop while the loading panel covers the screen; a pick
// during an import is dropped, and the selection is cleared after every pick so the same photo
// can be picked again. A photo that cannot be loaded, is not a picture, is too large or empty
// gives no result (with one log line): the loader goes and the panel stays on its menu. An import
// that ends after the panel went still takes its loader down but hands nothing on.
//
// Built and used on the main loop.
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/PixelEditorImageImport.h>
#include <Editor/Engine/RGBA32.h>

#include <Platform/Core/Task.h>
#include <Platform/Media/PhotoLibrary.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

struct PixelEditorImportPanelView : platform::ui::decl::View<PixelEditorImportPanelView> {
  /// The grid size a photo is converted for when no grid is found in it.
  static constexpr int kFallbackCells = 100;

  std::optional<std::string> excludeDraftId;
  std::function<void(PixelRows pixels, std::vector<RGBA32> colors)> onSourceChosen;
  std::function<void()> onClose;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screenSize;
  platform::ui::decl::State<bool> showingPicker{false};
  platform::ui::decl::State<std::optional<platform::media::PhotosPickerItem>> photoItem;
  platform::ui::decl::State<bool> importing{false};
  /// Bumped when the store's drafts change, so the grid follows them.
  platform::ui::decl::State<int> draftsVersion{0};
  platform::ui::decl::State<bool> showingPicker0{false};

  PixelEditorImportPanelView(std::optional<std::string> excludeDraftId,
                             std::function<void(PixelRows, std::vector<RGBA32>)> onSourceChosen,
                             std::function<void()> onClose);

  /// Loads the picked photo and converts it; see above.
  void importPhoto(platform::media::PhotosPickerItem item) const;
  /// The photo's data from the library, converted; none when either step fails.
  static platform::Task<std::optional<PixelizedImageResult>> loadPixels(platform::media::PhotosPickerItem item);

  platform::ui::decl::AnyView body() const;

 private:
  // Whether the panel is still on screen, for imports that end after it went.
  platform::ui::decl::State<std::shared_ptr<bool>> presented_;
};

}  // namespace dotwell
