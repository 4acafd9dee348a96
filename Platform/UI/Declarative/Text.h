#pragma once
// Text and images as views.
//
// Text takes its font, weight, colour, case, line limit, minimum scale factor and multiline
// alignment from the environment (`.font`, `.fontWeight`, `.foregroundColor`, `.textCase`,
// `.lineLimit`, `.minimumScaleFactor`, `.multilineTextAlignment` anywhere above it), wraps to
// the width it is offered and is cut with an ellipsis at the height it is offered.
//
// Images: an asset of the app package (`Image("close")`; a missing asset draws nothing and keeps
// its place), a system symbol (`Image::system("xmark")`, sized by the environment's font), or a
// bitmap. Not resizable, an image keeps its own size; resizable, it fills what it is offered
// (with `.aspectRatio` to keep its shape). Template images take the foreground colour.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>

#include <optional>
#include <string>

namespace platform::ui::decl {

AnyView Text(std::string text);

class Image : public ViewModifiers<Image> {
 public:
  /// An asset of the app package, looked up now.
  explicit Image(std::string_view assetName);
  explicit Image(ui::Image image);
  static Image system(std::string symbolName);

  Image resizable() const;
  Image renderingMode(RenderingMode mode) const;
  Image interpolation(Interpolation interpolation) const;

  AnyView toView() const;

 private:
  Image() = default;
  std::optional<ui::Image> image_;
  std::string symbol_;
  bool resizable_ = false;
  std::optional<RenderingMode> mode_;
  Interpolation interpolation_ = Interpolation::High;
};

}  // namespace platform::ui::decl
