/*
 * Draws a round avatar and looks up its URL alongside. `body` shows the preview, else the loaded
 * picture, else the placeholder, and attaches a task keyed by the file id; `resolveAvatarURL`
 * writes its result into `url`, and that state change brings `body` round again with something to
 * load.
 */
#include <Profile/ProfileAvatar.h>

#include <Profile/ProfileServices.h>

#include <Platform/Images/AsyncImage.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView ProfileAvatar::placeholder(double size) {
  return decl::ZStack({decl::AnyView(decl::Circle().fill(Color::rgb(0xE5, 0xE5, 0xE5))),
                       decl::Image::system("person.fill")
                           .font(platform::ui::Font::system(size / 2, platform::ui::FontWeight::Regular, false))
                           .foregroundColor(Color::whiteColor())})
      .accessibilityIdentifier("profile.avatar.placeholder");
}

namespace {

// A coroutine of its own rather than a capturing lambda: the task's closure may go before the
// resolution ends, its parameters do not.
platform::Task<void> resolveAvatarURL(decl::State<std::optional<std::string>> url, std::optional<std::string> id,
                                      bool hasPreview) {
  // Cleared first, so that a picture resolved for the previous id is not shown under the new one
  // while the lookup runs.
  url.set(std::nullopt);
  if (hasPreview || !id) co_return;
  auto services = ProfileServices::shared();
  auto resolving = services->avatarURL(*id);
  auto resolved = co_await std::move(resolving);
  // A cancelled task (the id changed, the avatar went) sets nothing.
  co_await platform::checkCancellation();
  url.set(std::move(resolved));
}

}  // namespace

decl::AnyView ProfileAvatar::body() const {
  decl::AnyView content = placeholder(size);
  if (previewImage) {
    content = decl::Image(*previewImage)
                  .resizable()
                  .aspectRatio(std::nullopt, decl::AspectMode::Fill)
                  .accessibilityIdentifier("profile.avatar.preview");
  } else if (*url) {
    // The callback can run after this `body` has returned, so it takes the size by value instead
    // of reaching for the view.
    const double side = size;
    content = decl::AnyView(decl::AsyncImage(*url, 1, [side](const decl::AsyncImagePhase& phase) {
      if (phase.image) {
        return decl::Image(*phase.image)
            .resizable()
            .aspectRatio(std::nullopt, decl::AspectMode::Fill)
            .accessibilityIdentifier("profile.avatar.picture");
      }
      return placeholder(side);
    }));
  }
  auto resolve = [url = url, id = pictureFileId, hasPreview = previewImage.has_value()] {
    return resolveAvatarURL(url, id, hasPreview);
  };
  // Fixing the square before the clip matters with Fill: a 200 by 100 picture at size 96 is drawn
  // 192 by 96, and the circle cuts off the overhang.
  return content.frame(size, size)
      .clipShape(decl::Circle())
      .task(pictureFileId.value_or(std::string()), std::move(resolve));
}

}  // namespace dotwell
