/*
 * Stacks a green disc, an optional ring and the tinted check image, back to front, in a square of
 * the given size.
 */
#include <Overlay/CompletedCheck.h>

#include <Theme/Palette.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;

decl::AnyView CompletedCheck::body() const {
  std::vector<decl::AnyView> layers{decl::Circle().fill(palette::green())};
  if (ring) layers.push_back(decl::Circle().stroke(palette::white(), 2));
  // Template mode lets the white foreground colour tint the image; Fit keeps its proportions
  // inside the square.
  layers.push_back(decl::Image("check")
                       .resizable()
                       .renderingMode(platform::ui::RenderingMode::Template)
                       .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                       .frame(checkSize, checkSize)
                       .foregroundColor(palette::white()));
  return decl::ZStack(std::move(layers)).frame(size, size);
}

}  // namespace dotwell
