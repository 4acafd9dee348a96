#pragma once
// Choosing an avatar picture: `AvatarSourcePicker` wraps the control that opens the choice. While
// `isPresented` is set it shows an action sheet (the camera when the device has one, the photo
// library always); a choice opens `AvatarImagePicker` in a full-screen cover, which hosts the
// platform's image picker with editing allowed. The picture the person framed (else the original)
// goes to `onPicked`, then the cover closes; a cancel only closes it.
//
// Main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Picker/ImagePickerController.h>

#include <functional>
#include <memory>
#include <optional>

namespace dotwell {

struct AvatarImagePicker : platform::ui::decl::View<AvatarImagePicker> {
  using SourceType = platform::ui::ImagePickerController::SourceType;

  /// The picker's delegate: hands the framed picture (else the original) on, or a cancel; a
  /// report without a picture counts as a cancel. It calls back once the picker is done with it,
  /// on the next turn of the main loop.
  class Coordinator final : public platform::ui::ImagePickerControllerDelegate {
   public:
    Coordinator(std::function<void(const platform::ui::Image&)> onPicked, std::function<void()> onCancel)
        : onPicked_(std::move(onPicked)), onCancel_(std::move(onCancel)) {}
    void imagePickerControllerDidFinishPicking(platform::ui::ImagePickerController& picker,
                                               const platform::ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(platform::ui::ImagePickerController& picker) override;

   private:
    std::function<void(const platform::ui::Image&)> onPicked_;
    std::function<void()> onCancel_;
  };

  SourceType source;
  std::function<void(const platform::ui::Image&)> onPicked;
  std::function<void()> onCancel;
  /// Made with the view's first actions and kept with its place in the tree: the picker holds
  /// its delegate weakly.
  platform::ui::decl::State<std::shared_ptr<Coordinator>> coordinator;

  AvatarImagePicker(SourceType source, std::function<void(const platform::ui::Image&)> picked,
                    std::function<void()> cancelled)
      : source(source),
        onPicked(std::move(picked)),
        onCancel(std::move(cancelled)),
        coordinator(std::make_shared<Coordinator>(onPicked, onCancel)) {}
  platform::ui::decl::AnyView body() const;
};

struct AvatarPickerSource {
  AvatarImagePicker::SourceType id;
  friend bool operator==(const AvatarPickerSource&, const AvatarPickerSource&) = default;
};

struct AvatarSourcePicker : platform::ui::decl::View<AvatarSourcePicker> {
  platform::ui::decl::AnyView content;
  platform::ui::decl::Binding<bool> isPresented;
  std::function<void(const platform::ui::Image&)> onPicked;
  platform::ui::decl::State<std::optional<AvatarPickerSource>> source;

  AvatarSourcePicker(platform::ui::decl::AnyView content, platform::ui::decl::Binding<bool> isPresented,
                     std::function<void(const platform::ui::Image&)> onPicked)
      : content(std::move(content)), isPresented(std::move(isPresented)), onPicked(std::move(onPicked)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
