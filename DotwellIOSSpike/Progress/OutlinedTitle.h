#pragma once
// `OutlinedTitle`: a one-line title in white with a 1.6-point dark grey outline and a drop shadow,
// shrinking to half its size to fit. `SecretMultiplierBadge`: the gold "X2" badge with a coin.
//
// Descriptions are built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <string>

namespace dotwell {

struct OutlinedTitle : platform::ui::decl::View<OutlinedTitle> {
  static constexpr double kOutline = 1.6;
  std::string text;
  double size = 17;

  OutlinedTitle(std::string t, double s) : text(std::move(t)), size(s) {}
  platform::ui::decl::AnyView body() const;
};

struct SecretMultiplierBadge : platform::ui::decl::View<SecretMultiplierBadge> {
  /// The unscaled badge's height.
  double height = 40;
  /// The whole badge is scaled by this about its bottom-trailing corner, and takes the scaled space.
  double scale = 1;

  SecretMultiplierBadge(double h, double s) : height(h), scale(s) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
