#include "PhotoPicker.h"

#include <Platform/Core/Executor.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

namespace platform::media {

namespace decl = ui::decl;
using ui::Color;

namespace {

std::string text(std::string_view key, std::string_view fallback) {
  return Bundle::main().localizedString(key, fallback);
}

// At most two thumbnails decode at once, so a folder of large photos does not take the pool.
const Executor& thumbnailExecutor() {
  static const Executor executor = limitedParallelism(ioPool(), 2, "photo-picker.thumbnails");
  return executor;
}

Task<std::optional<ui::Image>> decodeThumbnail(std::vector<std::uint8_t> data) {
  auto bitmap = ui::decodePhotoThumbnail(data, kPhotoPickerThumbnailPixels);
  if (!bitmap) co_return std::nullopt;
  co_return ui::Image(std::move(*bitmap));
}

struct ThumbnailState {
  std::optional<ui::Image> image;
  bool failed = false;
};

Task<void> loadThumbnail(PhotosPickerItem item, decl::State<ThumbnailState> state) {
  auto data = co_await PhotoLibrary::shared().loadData(item);
  std::optional<ui::Image> image;
  if (data) image = co_await runOn(thumbnailExecutor(), decodeThumbnail(std::move(*data)));
  state.set({image, !image});
}

struct PhotoPickerCell : decl::View<PhotoPickerCell> {
  PhotosPickerItem item;
  std::function<void()> pick;
  decl::State<ThumbnailState> thumbnail;

  PhotoPickerCell(PhotosPickerItem item, std::function<void()> pick) : item(std::move(item)), pick(std::move(pick)) {}

  decl::AnyView body() const {
    const ThumbnailState& shown = *thumbnail;
    decl::AnyView picture;
    if (shown.image) {
      picture = decl::Image(*shown.image).resizable().aspectRatio(std::nullopt, decl::AspectMode::Fill);
    } else if (shown.failed) {
      picture = decl::Image::system("exclamationmark.triangle.fill")
                    .font(ui::Font::system(22))
                    .foregroundColor(Color::white(0.6));
    } else {
      picture = decl::ProgressView();
    }
    const decl::AnyView label = decl::VStack({decl::ZStack({decl::AnyView(Color::white(0.93)), picture})
                                                  .frame(104, 104)
                                                  .clipShape(decl::RoundedRectangle(6)),
                                              decl::Text(item.name)
                                                  .font(ui::Font::system(11))
                                                  .foregroundColor(Color::white(0.35))
                                                  .lineLimit(1)
                                                  .frame(104, 16)},
                                             4);
    return decl::Button(pick, label)
        .buttonStyle(decl::plainButtonStyle())
        .accessibilityIdentifier("photo-picker-item-" + item.name)
        .task([item = item, state = thumbnail] { return loadThumbnail(item, state); });
  }
};

Task<void> listItems(decl::State<std::optional<std::vector<PhotosPickerItem>>> items) {
  auto list = []() -> Task<std::vector<PhotosPickerItem>> { co_return PhotoLibrary::shared().items(); };
  items.set(co_await runOn(ioPool(), list()));
}

}  // namespace

decl::AnyView PhotoPickerView::body() const {
  const auto close = [isPresented = isPresented] { isPresented.set(false); };
  decl::AnyView content;
  bool scrolls = false;
  if (!items->has_value()) {
    content = decl::ProgressView().frame(std::nullopt, 200);
  } else if ((*items)->empty()) {
    content = decl::Text(text("photo_picker_empty", "No photos"))
                  .font(ui::Font::system(17, ui::FontWeight::Semibold))
                  .foregroundColor(Color::white(0.5))
                  .frame(std::nullopt, 200);
  } else {
    std::vector<decl::AnyView> cells;
    for (const PhotosPickerItem& item : **items) {
      cells.push_back(decl::AnyView(PhotoPickerCell(item, [item, selection = selection, close] {
                        selection.set(item);
                        close();
                      })).id(item.itemIdentifier));
    }
    content = decl::ScrollView(
                  decl::LazyVGrid({decl::GridItem::adaptive(104, 140, 12)}, std::move(cells), 12).padding(16))
                  .accessibilityIdentifier("photo-picker-grid");
    scrolls = true;
  }
  const decl::AnyView header =
      decl::HStack(
          {
              decl::Button(text("photo_picker_cancel", "Cancel"), close).accessibilityIdentifier("photo-picker-cancel"),
              decl::Spacer(),
              decl::Text(text("photo_picker_title", "Photos")).font(ui::Font::system(17, ui::FontWeight::Bold)),
              decl::Spacer(),
              decl::AnyView(Color::clear()).frame(56, 1),
          })
          .padding(16);
  std::vector<decl::AnyView> rows{header, decl::AnyView(Color::white(0.9)).frame(std::nullopt, 1), content};
  // The spacer keeps the short loading and empty texts at the top; beside the grid's scroll view
  // it would take half of the sheet's height and leave the grid only the top half.
  if (!scrolls) rows.push_back(decl::Spacer(0));
  return decl::VStack(std::move(rows), 0).background(decl::AnyView(Color::whiteColor())).task([items = items] {
    return listItems(items);
  });
}

decl::AnyView photosPicker(const decl::AnyView& content, decl::Binding<bool> isPresented,
                           decl::Binding<std::optional<PhotosPickerItem>> selection) {
  return content.sheet(isPresented,
                       [isPresented, selection] { return decl::AnyView(PhotoPickerView(isPresented, selection)); });
}

}  // namespace platform::media
