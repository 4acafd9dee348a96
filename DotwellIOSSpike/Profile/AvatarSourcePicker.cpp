/*
 * Runs the choice of a picture as a chain of state changes: a button of the dialog stores a value
 * in `source`, the stored value opens the full-screen cover, and the picker inside it reports to
 * its coordinator. The coordinator posts the outcome to the main loop, where the cover's callbacks
 * hand on the picture, if there is one, and clear `source`, which closes the cover again.
 */
#include <Profile/AvatarSourcePicker.h>

#include <Overlay/OverlayStrings.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/Presentation.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::ImagePickerController;

void AvatarImagePicker::Coordinator::imagePickerControllerDidFinishPicking(
    ImagePickerController&, const platform::ui::ImagePickerMediaInfo& info) {
  const auto image = info.editedImage ? info.editedImage : info.originalImage;
  if (image && !image->bitmap().isEmpty()) {
    // The posted closure owns copies of the callback and the picture, so it needs neither the
    // coordinator nor `info` by the time it runs.
    platform::RunLoop::main().post([picked = onPicked_, chosen = *image] { picked(chosen); });
  } else {
    platform::RunLoop::main().post([cancel = onCancel_] { cancel(); });
  }
}

void AvatarImagePicker::Coordinator::imagePickerControllerDidCancel(ImagePickerController&) {
  platform::RunLoop::main().post([cancel = onCancel_] { cancel(); });
}

decl::AnyView AvatarImagePicker::body() const {
  // The closure copies the coordinator's shared pointer, so the object the picker's delegate
  // refers to stays alive at least as long as this factory.
  auto make = [source = source, coordinator = *coordinator]() -> std::shared_ptr<platform::ui::ViewController> {
    auto picker = std::make_shared<ImagePickerController>();
    picker->sourceType = source;
    picker->allowsEditing = true;
    picker->delegate = coordinator;
    return picker;
  };
  return decl::ViewControllerView(std::move(make)).ignoresSafeArea();
}

decl::AnyView AvatarSourcePicker::body() const {
  std::vector<decl::AlertButton> buttons;
  if (ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::camera)) {
    buttons.push_back({OverlayStrings::localized("complete_profile_add_profile_picture_camera_button"),
                       platform::ui::AlertActionStyle::Default, [source = source] {
                         source.set(AvatarPickerSource{ImagePickerController::SourceType::camera});
                       }});
  }
  buttons.push_back({OverlayStrings::localized("complete_profile_add_profile_picture_library_button"),
                     platform::ui::AlertActionStyle::Default, [source = source] {
                       source.set(AvatarPickerSource{ImagePickerController::SourceType::photoLibrary});
                     }});
  auto cover = [source = source, onPicked = onPicked](const AvatarPickerSource& chosen) {
    // The picture is handed on before `source` is cleared, so the owner already has it when the
    // cover starts to close.
    auto picked = [source, onPicked](const platform::ui::Image& image) {
      if (onPicked) onPicked(image);
      source.set(std::nullopt);
    };
    auto cancelled = [source] { source.set(std::nullopt); };
    return decl::AnyView(AvatarImagePicker(chosen.id, std::move(picked), std::move(cancelled)));
  };
  auto withDialog = decl::confirmationDialog(
      content, decl::AlertRequest{.isPresented = isPresented, .buttons = std::move(buttons)});
  return withDialog.fullScreenCover<AvatarPickerSource>(source.binding(), std::move(cover));
}

}  // namespace dotwell
