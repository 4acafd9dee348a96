#pragma once
// A view that shows an image fitted by its content mode; template images (and any image when a
// tint is set) are tinted. Its intrinsic size is the image's size in points.
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Views/View.h>

#include <optional>

namespace platform::ui {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(std::optional<Image> image);

  const std::optional<Image>& image() const { return image_; }
  void setImage(std::optional<Image> image);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  const std::optional<Color>& tintColor() const { return tint_; }
  /// A tint draws the image as a template in that colour.
  void setTintColor(std::optional<Color> tint);

  Size intrinsicContentSize() const override;
  void draw(Canvas& canvas, const Rect& dirty) override;
  bool drawsContent() const override { return image_.has_value(); }

 private:
  std::optional<Image> image_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  std::optional<Color> tint_;
};

}  // namespace platform::ui
