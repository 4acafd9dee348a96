#pragma once
// The app's rounded typeface: the package faces "SFCompactRounded-Medium", "-Bold" and "-Black",
// chosen by weight, falling back to the rounded system font when a face is not installed. Two
// forms: by named weight for the screens' text (`appRounded`), by numeric weight for text drawn
// into bitmaps and textures such as the board's number labels (`rounded`). Any thread.
#include <Platform/UI/Graphics/Text.h>

#include <array>
#include <string>
#include <string_view>

namespace dotwell {

struct AppFont {
  // Weights on the phone's numeric scale, as callers that draw into textures pass them.
  static constexpr double kWeightRegular = 0.0;
  static constexpr double kWeightMedium = 0.23;
  static constexpr double kWeightSemibold = 0.3;
  static constexpr double kWeightBold = 0.4;
  static constexpr double kWeightHeavy = 0.56;
  static constexpr double kWeightBlack = 0.62;

  static constexpr std::array<std::string_view, 3> kFaces{"SFCompactRounded-Medium", "SFCompactRounded-Bold",
                                                          "SFCompactRounded-Black"};

  /// The face for a numeric weight: above bold Black, from semibold Bold, else Medium.
  static std::string_view faceName(double weight);
  /// The face for a named weight: up to medium Medium, semibold and bold Bold, heavier Black.
  static std::string_view faceName(platform::ui::FontWeight weight);
  /// The font of the app's screens (declarative text): the package face of `weight` at a fixed
  /// `size` when it is installed, else the rounded system font of that size and weight.
  static platform::ui::Font appRounded(double size, platform::ui::FontWeight weight);
  /// The package face of `weight` at `size` when it is installed, else the rounded system font of
  /// that size and the nearest named weight.
  static platform::ui::Font rounded(double size, double weight);
  /// Loads the three faces once at start-up so the first screen does not wait for them; quiet
  /// whatever the outcome.
  static void verifyCustomFonts();
  /// Makes each face that is not installed a name of the rounded system font at the face's
  /// weight, so text that names a package face by itself gets the rounded face too; once per
  /// process, and before any of the calls above answers.
  static void registerFaceAliases();

 private:
  static bool isInstalled(const std::string& face);
};

}  // namespace dotwell
