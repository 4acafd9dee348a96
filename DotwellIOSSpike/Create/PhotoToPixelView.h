#pragma once
// The photo screen of the create flow: a square shows the camera's live picture at the chosen
// grid size, or a taken or imported photo as a grid of pixels; a slider (`ResSlider`) chooses the
// grid size, 32 … 128 cells a side; below it the shutter, the library and the camera switch, or,
// once a photo is chosen, play and retake (and rotation for an imported photo). Play converts the
// photo off the main loop and opens the drawing full screen in the game; when the game closes the
// screen runs its back action.
//
// The camera runs only while `isActive`. A photo that cannot be read or sampled shows the import
// error toast and opens nothing; the library selection is cleared after every import, so the
// same photo can be picked again.
//
// Descriptions are built and used on the main loop.
#include <BoardModel/DrawingRaw.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Media/PhotoLibrary.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <functional>
#include <memory>
#include <optional>

namespace dotwell {

class CameraObserver;

/// The grid-size slider: 25·ds high, a green fill and thumb on a grey track; a drag or a tap sets
/// whole numbers 32 … 128.
struct ResSlider : platform::ui::decl::View<ResSlider> {
  platform::ui::decl::Binding<double> value;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  explicit ResSlider(platform::ui::decl::Binding<double> value) : value(std::move(value)) {}
  /// The value for a touch at `x` on a slider `width` wide at design scale `ds`.
  static double valueAt(double x, double width, double ds);
  platform::ui::decl::AnyView body() const;
};

struct PhotoToPixelView : platform::ui::decl::View<PhotoToPixelView> {
  /// The camera model, made on first use and kept while the screen keeps its identity.
  struct CameraHolder {
    std::shared_ptr<CameraObserver> observer;
  };

  bool isActive;
  std::function<void()> onBack;
  platform::ui::decl::State<std::shared_ptr<CameraHolder>> camera{std::make_shared<CameraHolder>()};
  platform::ui::decl::State<std::optional<platform::media::PhotosPickerItem>> pickerItem;
  platform::ui::decl::State<bool> showingPhotoPicker{false};
  platform::ui::decl::State<std::optional<platform::ui::Image>> sourceImage;
  platform::ui::decl::State<double> resolution{80};
  platform::ui::decl::State<std::optional<platform::ui::Image>> livePreview;
  platform::ui::decl::State<std::optional<DrawingRaw>> open;
  platform::ui::decl::State<bool> confirming{false};
  platform::ui::decl::State<bool> creating{false};
  platform::ui::decl::State<bool> canRotate{false};
  platform::ui::decl::Environment<ScreenSizeKey> screenSize;

  PhotoToPixelView(bool isActive, std::function<void()> onBack) : isActive(isActive), onBack(std::move(onBack)) {}
  platform::ui::decl::AnyView body() const;

  /// The screen's design scale: the main screen's longer side over 812 on a pad or a wide
  /// screen, else its shorter side over 375.
  double ds() const;
  static double designScale(bool pad, platform::ui::Size mainScreen, platform::ui::Size environmentScreen);

  void refreshPreview() const;
  void importPhoto(const platform::media::PhotosPickerItem& item) const;
  void capturePhoto() const;
  void create() const;
  void retake() const;
  void rotateSource() const;
  void openSettings() const;
  void onResolutionChange() const;

 private:
  std::shared_ptr<CameraObserver> cameraObserver() const;
  void showImportError() const;
  platform::ui::decl::AnyView square(double s, double side) const;
  platform::ui::decl::AnyView permissionCard(double s) const;
  platform::ui::decl::AnyView bottomControls(double s, double width, double height) const;
};

}  // namespace dotwell
