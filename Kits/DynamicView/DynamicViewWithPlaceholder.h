#pragma once
// A view with a loading placeholder: an inner image view and an activity indicator, each
// centred and pinned to the view's leading and top edges (so each covers the whole view). The
// base of the image element. Main run loop.
#include <Platform/UI/Input/ActivityIndicatorView.h>
#include <Platform/UI/Input/ImageView.h>

#include <memory>
#include <optional>

namespace orvik {

class DynamicViewWithPlaceholder : public platform::ui::View {
 public:
  DynamicViewWithPlaceholder();

  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
  bool isPlaceholderAsked() const { return placeholderAsked_; }
  void setIsPlaceholderAsked(bool asked) { placeholderAsked_ = asked; }

  void setImage(std::optional<platform::ui::Image> image);
  /// Requests nothing: nothing in the system asks for the placeholder yet.
  virtual void showPlaceholder() {}
  /// Clears the request, makes the image view's background clear and stops the indicator.
  virtual void hidePlaceholder();

  /// While the placeholder is asked: a large view (over 40 points) gets a faint grey image
  /// background and the large white spinner; a small one picks grey or white by the background
  /// seen behind it, and one under 21 points is scaled down to fit.
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
  bool placeholderAsked_ = false;
};

}  // namespace orvik
