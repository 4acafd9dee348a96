#pragma once
// Stand-ins for missing catalog content: `SkeletonCell`, a grey tile with a light band sweeping
// across it while posts load, and `NoContentView`, the offline message with its retry button.
// Built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <string>

namespace dotwell {

struct SkeletonCell : platform::ui::decl::View<SkeletonCell> {
  /// The media time at which the tile came on screen (negative before): the sweep starts there.
  platform::ui::decl::State<double> sweepStart{-1};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  platform::ui::decl::AnyView body() const;
};

struct NoContentView : platform::ui::decl::View<NoContentView> {
  std::string title;
  std::string message;
  /// The retry button's label (the translation of "catalog_no_internet_retry_button"); shown in
  /// upper case.
  std::string retryTitle;
  std::function<void()> onRetry;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  NoContentView(std::string title, std::string message, std::string retryTitle, std::function<void()> onRetry)
      : title(std::move(title)),
        message(std::move(message)),
        retryTitle(std::move(retryTitle)),
        onRetry(std::move(onRetry)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
