// The app's rounded typeface by numeric weight.
#include <Theme/AppFont.h>

#include <mutex>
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

void AppFont::registerFaceAliases() {
  static std::once_flag once;
  std::call_once(once, [] {
    FontRegistry::registerAppFonts();
    // Pages the app does not draw itself (the server-driven screens) name the package faces; where
    // a face is not installed they get the rounded system font at the face's weight.
    constexpr std::array<FontWeight, 3> kFaceWeights{FontWeight::Medium, FontWeight::Bold, FontWeight::Black};
    for (std::size_t i = 0; i < kFaces.size(); ++i)
      FontRegistry::registerFaceAlias(std::string(kFaces[i]), kFaceWeights[i]);
  });
}

bool AppFont::isInstalled(const std::string& face) {
  registerFaceAliases();
  return FontRegistry::isAvailable(face) && !FontRegistry::isAlias(face);
}

Font AppFont::appRounded(double size, FontWeight weight) {
  const std::string face(faceName(weight));
  if (isInstalled(face)) return Font::named(face, size, weight);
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
  const std::string face(faceName(weight));
  if (isInstalled(face)) return Font::named(face, size, namedWeight(weight));
  // Text drawn into textures keeps the rounded look of the rest of the app even without the
  // package faces.
  return Font::system(size, namedWeight(weight), true);
}

void AppFont::verifyCustomFonts() {
  for (const auto face : kFaces) (void)isInstalled(std::string(face));
}

}  // namespace dotwell
