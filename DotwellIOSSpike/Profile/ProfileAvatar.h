#pragma once
// `ProfileAvatar`: the round avatar of a community profile: a local preview picture when given
// (a just-picked one), else the profile's picture loaded from its URL, else the grey placeholder
// with a person. The URL is resolved when the avatar shows and again whenever `pictureFileId`
// changes (the shown picture first goes back to the placeholder); a picture that does not load
// (missing, not an image, too large, too slow) leaves the placeholder.
//
// Main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <optional>
#include <string>

namespace dotwell {

struct ProfileAvatar : platform::ui::decl::View<ProfileAvatar> {
  std::optional<std::string> pictureFileId;
  double size = 40;
  std::optional<platform::ui::Image> previewImage;
  platform::ui::decl::State<std::optional<std::string>> url;

  ProfileAvatar(std::optional<std::string> pictureFileId, double size, std::optional<platform::ui::Image> previewImage)
      : pictureFileId(std::move(pictureFileId)), size(size), previewImage(std::move(previewImage)) {}
  platform::ui::decl::AnyView body() const;

  /// The grey circle with a white person, `size` across.
  static platform::ui::decl::AnyView placeholder(double size);
};

}  // namespace dotwell
