#pragma once
// The header bar of the creation screens (photo to pixel, new draft, AI generation): a back
// button, an optional package image, the title and the coin pill, each at a fixed place, 52·ds
// high over white that reaches under the top safe area. No state of its own.
//
// Descriptions are built and used on the main loop.
#include <Overlay/LayoutScale.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

struct CreationScreenHeader : platform::ui::decl::View<CreationScreenHeader> {
  static constexpr double kHeight = 52;

  platform::ui::decl::Environment<DesignScaleKey> ds;
  std::string title;
  std::optional<std::string> icon;
  std::function<void()> onBack;

  CreationScreenHeader(std::string title, std::optional<std::string> icon, std::function<void()> onBack)
      : title(std::move(title)), icon(std::move(icon)), onBack(std::move(onBack)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
