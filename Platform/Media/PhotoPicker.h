#pragma once
// The photo picker: a sheet over the presenting view with a grid of the photo library's pictures
// (`PhotoLibrary::shared()`), each shown by a thumbnail that is read and decoded off the main
// loop. Tapping a picture writes it into the selection and closes the sheet; "Cancel" closes it
// and leaves the selection as it was. Images only.
//
//   State<bool> showPicker;
//   State<std::optional<media::PhotosPickerItem>> picked;
//   ...
//   media::photosPicker(content, showPicker.binding(), picked.binding())
//       .onChange(*picked, [](auto&, const auto& item) { if (item) load(*item); });
//
// The picked item's bytes come from `PhotoLibrary::shared().loadData(item)`, which may fail.
// Descriptions are built and used on the main run loop.
#include <Platform/Media/PhotoLibrary.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <optional>

namespace platform::media {

/// The side of a thumbnail in pixels: the longer side of the decoded picture.
inline constexpr int kPhotoPickerThumbnailPixels = 256;

/// `content` presenting the picker sheet while `isPresented` is true; a pick sets `selection`.
ui::decl::AnyView photosPicker(const ui::decl::AnyView& content, ui::decl::Binding<bool> isPresented,
                               ui::decl::Binding<std::optional<PhotosPickerItem>> selection);

/// The sheet's content (what `photosPicker` presents), for hosts that show it themselves.
struct PhotoPickerView : ui::decl::View<PhotoPickerView> {
  ui::decl::Binding<bool> isPresented;
  ui::decl::Binding<std::optional<PhotosPickerItem>> selection;
  /// The library's items, listed once when the sheet appears (off the main loop).
  ui::decl::State<std::optional<std::vector<PhotosPickerItem>>> items;

  PhotoPickerView(ui::decl::Binding<bool> isPresented, ui::decl::Binding<std::optional<PhotosPickerItem>> selection)
      : isPresented(std::move(isPresented)), selection(std::move(selection)) {}
  ui::decl::AnyView body() const;
};

}  // namespace platform::media
