// The app's rounded typeface by numeric weight.
#include <Theme/AppFont.h>

#include <string>

namespace dotwell {

using platform::ui::Font;
using platform::ui::FontRegistry;
using platform::ui::FontWeight;

std::string_view AppFont::faceName(double weight) {
  if (weight > kWeightBold) return kFaces[2];
  if (weight >= kWeightSemibold) return kFaces[1];
  return kFaces[0];
}

std::string_view AppFont::faceName(FontWeight weight) {
  switch (weight) {
    case FontWeight::UltraLight:
    case FontWeight::Thin:
    case FontWeight::Light:
    case FontWeight::Regular:
    case FontWeight::Medium:
      return kFaces[0];
    case FontWeight::Semibold:
    case FontWeight::Bold:
      return kFaces[1];
    case FontWeight::Heavy:
    case FontWeight::Black:
      return kFaces[2];
  }
  return kFaces[2];
}

Font AppFont::appRounded(double size, FontWeight weight) {
  FontRegistry::registerAppFonts();
  const std::string face(faceName(weight));
  if (FontRegistry::isAvailable(face)) return Font::named(face, size, weight);
  return Font::system(size, weight, true);
}

namespace {

FontWeight namedWeight(double weight) {
  if (weight >= AppFont::kWeightBlack) return FontWeight::Black;
  if (weight >= AppFont::kWeightHeavy) return FontWeight::Heavy;
  if (weight >= AppFont::kWeightBold) return FontWeight::Bold;
  if (weight >= AppFont::kWeightSemibold) return FontWeight::Semibold;
  if (weight >= AppFont::kWeightMedium) return FontWeight::Medium;
  if (weight >= AppFont::kWeightRegular) return FontWeight::Regular;
  return FontWeight::Light;
}

}  // namespace

Font AppFont::rounded(double size, double weight) {
  FontRegistry::registerAppFonts();
  const std::string face(faceName(weight));
  if (FontRegistry::isAvailable(face)) return Font::named(face, size, namedWeight(weight));
  // Text drawn into textures keeps the rounded look of the rest of the app even without the
  // package faces.
  return Font::system(size, namedWeight(weight), true);
}

void AppFont::verifyCustomFonts() {
  FontRegistry::registerAppFonts();
  for (const auto face : kFaces) (void)FontRegistry::isAvailable(std::string(face));
}

}  // namespace dotwell
