#pragma once
// The new draft sheet of the create flow: a name, a square size of 10 … 100 cells chosen on a
// slider (`NewDraftSizeSlider`, snapping to tens when let go) with a reference picture of that
// size, and a background colour; then either the pixel editor on an empty canvas or a photo from
// the library turned into pixels first. The sheet stores nothing: it ends by asking the shell to
// open the editor with the chosen mode.
//
// A photo over 64 MiB or 40 megapixels, one that does not decode, or one the conversion refuses
// ends the import quietly (the loading panel goes, the buttons come back). The name is handed on
// exactly as typed.
//
// Descriptions are built and used on the main loop.
#include <Editor/Engine/RGBA32.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Media/PhotoLibrary.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace dotwell {

/// The reference picture's size for a slider position: the nearest ten, a five going down,
/// held to 10 … 100.
int referenceImageSize(int size);

/// The size slider: a blue track and fill, a knob, and a value bubble below it; a drag follows
/// the finger from 10 to 100 and settles on the nearest ten when it ends.
struct NewDraftSizeSlider : platform::ui::decl::View<NewDraftSizeSlider> {
  platform::ui::decl::Binding<double> value;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  explicit NewDraftSizeSlider(platform::ui::decl::Binding<double> value) : value(std::move(value)) {}
  /// The value while a finger is at `x` on a slider `width` wide.
  static double valueAt(double x, double width);
  /// Where a let-go value settles: round(value / 10) · 10, held to 10 … 100.
  static double settled(double value);
  platform::ui::decl::AnyView body() const;
};

struct NewDraftView : platform::ui::decl::View<NewDraftView> {
  static constexpr std::size_t kMaxPhotoBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxPhotoPixels = 40'000'000;

  platform::ui::decl::Environment<DesignScaleKey> ds;
  std::function<void()> onCancel;
  platform::ui::decl::State<std::string> name;
  platform::ui::decl::State<double> size{30};
  platform::ui::decl::State<RGBA32> backgroundColor{RGBA32::opaque(255, 255, 255)};
  platform::ui::decl::State<bool> showPhotoPicker{false};
  platform::ui::decl::State<bool> importing{false};

  explicit NewDraftView(std::function<void()> onCancel);
  platform::ui::decl::AnyView body() const;

  /// The localized "create_new_pixel_art", a blank and a fresh five-character id.
  static std::string defaultName();

  void resetFields() const;
  void startDrawing() const;
  void importPhoto(const platform::media::PhotosPickerItem& item) const;
};

}  // namespace dotwell
