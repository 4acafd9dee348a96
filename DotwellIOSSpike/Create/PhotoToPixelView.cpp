#include "PhotoToPixelView.h"

#include "CameraModel.h"
#include "CreateLog.h"
#include "CreatePalette.h"
#include "CreateScreenHooks.h"
#include "CreationScreenHeader.h"
#include "PhotoToPixel.h"

#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PixelPressButton.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Media/PhotoPicker.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

/// Announces every change of the camera model's published state to the screen.
class CameraObserver : public decl::ObservableObject {
 public:
  CameraObserver() : model(CameraModel::make()) {
    observe(model->available, model->denied, model->isCapturing, model->previewImage);
  }
  std::shared_ptr<CameraModel> model;
};

namespace {

const Color kBlueLip = Color::rgb(22, 141, 197);
const Color kGreen = Color::rgb(88, 204, 2);

// Rebuilds its content whenever the camera announces a change; the content reads the screen's
// state through the state handles it captured.
struct CameraObserving : decl::View<CameraObserving> {
  decl::ObservedObject<CameraObserver> camera;
  std::function<decl::AnyView()> content;
  CameraObserving(std::shared_ptr<CameraObserver> camera, std::function<decl::AnyView()> content)
      : camera(std::move(camera)), content(std::move(content)) {}
  decl::AnyView body() const { return content(); }
};

decl::AnyView templateImage(const char* name, double w, double h) {
  return decl::Image(name)
      .renderingMode(platform::ui::RenderingMode::Template)
      .resizable()
      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
      .frame(w, h)
      .foregroundColor(create_palette::blue);
}

PixelIconButtonOptions iconButtonOptions() {
  return {.width = 44,
          .height = 44,
          .radius = 12,
          .fill = Color::whiteColor(),
          .chrome = create_palette::line,
          .strokeWidth = 2,
          .lipDrop = 2,
          .pressOffset = 2};
}

bool isPhotoDrawing(const DrawingRaw& drawing) { return drawing.id.rfind("photo_", 0) == 0; }

}  // namespace

// ---- ResSlider ----

double ResSlider::valueAt(double x, double width, double ds) {
  const double track = std::max(width - 25 * ds, 1.0);
  const double g = (x - 12.5 * ds) / track;
  if (g >= 1) return 128;
  return std::round(std::max(g, 0.0) * 96 + 32);  // std::round takes halves away from zero
}

decl::AnyView ResSlider::body() const {
  const double s = *ds;
  const auto bound = value;
  return decl::GeometryReader([s, bound](const decl::GeometryProxy& proxy) {
           const double w = proxy.size().width;
           const double track = std::max(w - 25 * s, 1.0);
           const double f = std::clamp((bound.get() - 32) / 96, 0.0, 1.0);
           return decl::ZStack(
                      {decl::Capsule().fill(create_palette::line).frame(w, 9 * s),
                       decl::Capsule().fill(kGreen).frame(f * track + 12.5 * s, 9 * s),
                       decl::ZStack({decl::Circle().fill(kGreen), decl::Circle().stroke(Color::whiteColor(), 3 * s)})
                           .frame(25 * s, 25 * s)
                           .offset(f * track, 0)},
                      decl::Alignment::leading())
               .frame(w, 25 * s, decl::Alignment::leading())
               .contentShape(decl::Rectangle())
               .gesture(decl::DragGesture{.minimumDistance = 0, .changed = {}, .ended = {}}
                            .onChanged([bound, w, s](const decl::DragValue& drag) {
                              const double v = valueAt(drag.location.x, w, s);
                              if (v != bound.get()) bound.set(v);
                            })
                            .erased());
         })
      .frame(std::nullopt, 25 * s)
      .accessibilityIdentifier("photo-resolution-slider");
}

// ---- PhotoToPixelView ----

double PhotoToPixelView::designScale(bool pad, platform::ui::Size mainScreen, platform::ui::Size environmentScreen) {
  const double longer = std::max(mainScreen.width, mainScreen.height);
  const double shorter = std::min(mainScreen.width, mainScreen.height);
  if (pad) return longer / 812;
  const double ratio = environmentScreen.height / std::max(environmentScreen.width, 1.0);
  return ratio < 1.7 ? longer / 812 : shorter / 375;
}

double PhotoToPixelView::ds() const {
  const auto& device = platform::DeviceProfile::current();
  return designScale(device.idiom == platform::DeviceProfile::Idiom::Pad, {device.screenWidth, device.screenHeight},
                     *screenSize);
}

std::shared_ptr<CameraObserver> PhotoToPixelView::cameraObserver() const {
  auto& holder = **camera;
  if (!holder.observer) holder.observer = std::make_shared<CameraObserver>();
  return holder.observer;
}

void PhotoToPixelView::refreshPreview() const {
  if (!sourceImage->has_value()) return;
  livePreview.set(makePixelPreview(**sourceImage, static_cast<int>(*resolution)));
}

void PhotoToPixelView::onResolutionChange() const {
  HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
  if (*confirming) {
    refreshPreview();
  } else {
    cameraObserver()->model->setPreviewResolution(static_cast<int>(*resolution));
  }
}

void PhotoToPixelView::showImportError() const {
  PanelCenter::shared().presentErrorToast(createLocalized("photos_to_pixel_import_error_title"),
                                          createLocalized("photos_to_pixel_import_error_message"));
}

void PhotoToPixelView::importPhoto(const platform::media::PhotosPickerItem& item) const {
  const PhotoToPixelView self = *this;
  platform::media::PhotoLibrary::shared().loadDataThen(item, [self](std::optional<std::vector<std::uint8_t>> data) {
    // Cleared whatever comes of it, so picking the same photo again imports it again: kept, the
    // selection would not change after a retake and the pick would silently do nothing.
    self.pickerItem.set(std::nullopt);
    if (!data || data->empty()) {
      self.showImportError();
      return;
    }
    platform::post(platform::ioPool(), [self, data = std::move(*data)] {
      auto image = loadDownsampledPhoto(data);
      platform::post(platform::mainExecutor(), [self, image = std::move(image)] {
        if (!image) {
          // A photo that does not decode stops here with the error, instead of reaching play with
          // no pixels and opening a one-cell drawing.
          self.showImportError();
          return;
        }
        self.sourceImage.set(image);
        self.confirming.set(true);
        self.canRotate.set(true);
        self.refreshPreview();
      });
    });
  });
}

void PhotoToPixelView::capturePhoto() const {
  const PhotoToPixelView self = *this;
  cameraObserver()->model->capture([self](std::optional<platform::ui::Image> photo) {
    if (!photo) return;
    self.sourceImage.set(std::move(photo));
    self.confirming.set(true);
    self.canRotate.set(false);
    self.refreshPreview();
  });
}

void PhotoToPixelView::create() const {
  if (!sourceImage->has_value() || *creating) return;
  creating.set(true);
  const platform::ui::Image photo = **sourceImage;
  const int grid = static_cast<int>(*resolution);
  const PhotoToPixelView self = *this;
  platform::post(platform::ioPool(), [self, photo, grid] {
    DrawingRaw drawing = makePhotoDrawing(photo, grid);
    platform::post(platform::mainExecutor(), [self, drawing = std::move(drawing)] {
      self.creating.set(false);
      // A photo that could not be sampled gives the one-cell white fallback. Opened, the player's
      // photo would be a blank cell finished by the first tap: a failure shown as a picture made.
      // The import error is shown instead and the photo stays for another try.
      if (!isPhotoDrawing(drawing)) {
        createLog().warning("[PhotoToPixelView] the photo could not be sampled");
        self.showImportError();
        return;
      }
      self.open.set(drawing);
    });
  });
}

void PhotoToPixelView::retake() const {
  confirming.set(false);
  canRotate.set(false);
  sourceImage.set(std::nullopt);
  livePreview.set(std::nullopt);
}

void PhotoToPixelView::rotateSource() const {
  if (!sourceImage->has_value()) return;
  sourceImage.set(rotateImageClockwise(**sourceImage));
  refreshPreview();
}

void PhotoToPixelView::openSettings() const {
  if (const auto& open = createScreenHooks().openAppSettings) open();
}

decl::AnyView PhotoToPixelView::permissionCard(double s) const {
  const decl::RoundedRectangle shape(16.67 * s);
  const PhotoToPixelView self = *this;
  const decl::AnyView card = decl::ZStack(
      {shape.fill(create_palette::line).frame(295 * s, 195 * s).position(147.5 * s, 95.5 * s),
       shape.fill(Color::whiteColor()).frame(295 * s, 183 * s).position(147.5 * s, 91.5 * s),
       decl::Image::system("exclamationmark.triangle.fill")
           .font(platform::ui::Font::system(32 * s, FontWeight::Bold, false))
           .foregroundColor(Color::rgb(255, 76, 76))
           .frame(40 * s, 40 * s)
           .position(147.5 * s, 50 * s),
       decl::Text(createLocalized("photos_to_pixel_permission_error_camera"))
           .font(AppFont::appRounded(15 * s, FontWeight::Bold))
           .foregroundColor(create_palette::text)
           .multilineTextAlignment(platform::ui::TextAlignment::Center)
           .minimumScaleFactor(0.7)
           .frame(255 * s, 73.33 * s)
           .position(147.5 * s, 108.17 * s),
       decl::Text(createLocalized("photos_to_pixel_permission_error_settings"))
           .font(AppFont::appRounded(15 * s, FontWeight::Bold))
           .foregroundColor(Color::rgb(33, 178, 248))
           .frame(268.33 * s, 16.67 * s)
           .position(147.5 * s, 154.67 * s)},
      decl::Alignment::topLeading());
  return decl::Button([self] { self.openSettings(); }, card.frame(295 * s, 195 * s))
      .buttonStyle(decl::plainButtonStyle())
      .accessibilityIdentifier("photo-permission-card");
}

decl::AnyView PhotoToPixelView::square(double s, double side) const {
  const CameraModel& cam = *cameraObserver()->model;
  decl::AnyView content;
  if (*confirming && livePreview->has_value()) {
    std::vector<decl::AnyView> layers{decl::AnyView(Color::whiteColor()),
                                      decl::Image(**livePreview)
                                          .resizable()
                                          .interpolation(platform::ui::Interpolation::None)
                                          .aspectRatio(1, decl::AspectMode::Fit)};
    if (*creating) {
      layers.push_back(decl::ZStack(
          {decl::AnyView(Color::black().withAlpha(0.15)), decl::ProgressView({.tint = Color::whiteColor()})}));
    }
    content = decl::ZStack(std::move(layers));
  } else if (cam.available.get()) {
    std::vector<decl::AnyView> layers{decl::AnyView(Color::black())};
    if (const auto& preview = cam.previewImage.get()) {
      layers.push_back(decl::Image(*preview)
                           .resizable()
                           .interpolation(platform::ui::Interpolation::None)
                           .aspectRatio(1, decl::AspectMode::Fill));
    }
    content = decl::ZStack(std::move(layers));
  } else if (cam.denied.get()) {
    content = decl::ZStack({decl::AnyView(Color::white(0.92)), permissionCard(s)});
  } else {
    content = decl::ZStack({decl::AnyView(Color::white(0.92)),
                            decl::VStack({decl::Image::system("camera.fill")
                                              .font(platform::ui::Font::system(44 * s, FontWeight::Regular, false))
                                              .foregroundColor(Color::white(0.6)),
                                          decl::Text(platform::Bundle::main().localizedString("Import a photo below",
                                                                                              "Import a photo below"))
                                              .font(AppFont::appRounded(15 * s, FontWeight::Bold))
                                              .foregroundColor(Color::white(0.5))},
                                         12 * s)});
  }
  content = content.frame(side, side).clipped();
  if (*confirming && *canRotate) {
    const PhotoToPixelView self = *this;
    content = content.overlay(
        decl::AnyView(PixelIconButton(
                          iconButtonOptions(), [self] { self.rotateSource(); }, templateImage("redo", 24 * s, 24 * s)))
            .accessibilityIdentifier("photo-rotate")
            .padding(10 * s),
        decl::Alignment::bottomTrailing());
  }
  return content.accessibilityIdentifier("photo-square");
}

decl::AnyView PhotoToPixelView::bottomControls(double s, double width, double height) const {
  const PhotoToPixelView self = *this;
  const CameraModel& cam = *cameraObserver()->model;
  const bool capturing = cam.isCapturing.get();
  const bool ready = cam.available.get() && !capturing;
  // Without a camera the shutter and the switch cannot act, and look it: they take the main
  // button's disabled greys, as a disabled button does, instead of the live blue.
  const PixelButtonLook idle = lookOf(PixelButtonVariant::main);
  const bool noCamera = !cam.available.get();
  const Color accent = noCamera ? idle.disabledLabel : create_palette::blue;
  if (*confirming) {
    const decl::AnyView play = decl::AnyView(PixelButton(
                                                 {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                                 [self] { self.create(); },
                                                 decl::Text(createLocalized("button_play"))
                                                     .lineLimit(1)
                                                     .minimumScaleFactor(0.6)
                                                     .padding(decl::Edges::horizontal(), 10 * s)
                                                     .frame(343 * s, 44 * s)))
                                   .disabled(*creating)
                                   .accessibilityIdentifier("photo-play")
                                   .position(width / 2, height / 2 - 28 * s);
    const decl::AnyView retakeButton =
        decl::AnyView(
            PixelButton(
                {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12}, [self] { self.retake(); },
                decl::HStack(
                    {templateImage("redo", 16 * s, 16 * s),
                     decl::Text(createLocalized("photos_to_pixel_retake")).lineLimit(1).minimumScaleFactor(0.6)},
                    8 * s)
                    .frame(343 * s, 44 * s)))
            .accessibilityIdentifier("photo-retake")
            .position(width / 2, height / 2 + 28 * s);
    return decl::ZStack({play, retakeButton}, decl::Alignment::topLeading())
        .frame(width, height, decl::Alignment::topLeading());
  }
  const decl::AnyView library = platform::media::photosPicker(
      decl::AnyView(PixelIconButton(
                        iconButtonOptions(), [self] { self.showingPhotoPicker.set(true); },
                        templateImage("gallery", 24 * s, 20 * s)))
          .disabled(capturing)
          .accessibilityIdentifier("photo-library"),
      showingPhotoPicker.binding(), pickerItem.binding());
  const decl::AnyView shutter =
      decl::AnyView(
          PixelPressButton(
              {.playsSFX = true, .playsHaptics = true}, [self] { self.capturePhoto(); },
              [s, capturing, noCamera, idle, accent](bool pressed) {
                const double faceY = (pressed ? 4 * s : 0) - 2 * s;
                std::vector<decl::AnyView> layers{
                    decl::RoundedRectangle(26 * s).stroke(accent, 4 * s).frame(90 * s, 94 * s),
                    decl::RoundedRectangle(18 * s)
                        .fill(noCamera ? idle.disabledLip : kBlueLip)
                        .frame(74 * s, 74 * s)
                        .offset(0, 2 * s),
                    decl::RoundedRectangle(18 * s)
                        .fill(noCamera ? idle.disabledFace : create_palette::blue)
                        .frame(74 * s, 74 * s)
                        .offset(0, faceY)};
                if (capturing) {
                  layers.push_back(
                      decl::ProgressView({.tint = Color::whiteColor()}).frame(74 * s, 74 * s).offset(0, faceY));
                }
                return decl::ZStack(std::move(layers)).frame(90 * s, 94 * s);
              }))
          .disabled(!ready)
          .accessibilityIdentifier("photo-shutter");
  const auto model = cameraObserver()->model;
  const decl::AnyView flip = decl::AnyView(
                                 PixelIconButton(
                                     iconButtonOptions(), [model] { model->switchCamera(); },
                                     decl::Image::system("arrow.triangle.2.circlepath")
                                         .font(platform::ui::Font::system(20 * s, FontWeight::Semibold, false))
                                         .foregroundColor(accent)))
                                 .disabled(!ready)
                                 .accessibilityIdentifier("photo-switch-camera");
  return decl::ZStack({library.position(width / 2 - 117 * s, height / 2), shutter.position(width / 2, height / 2),
                       flip.position(width / 2 + 117 * s, height / 2)},
                      decl::Alignment::topLeading())
      .frame(width, height, decl::Alignment::topLeading());
}

decl::AnyView PhotoToPixelView::body() const {
  const double s = ds();
  const PhotoToPixelView self = *this;
  const auto observer = cameraObserver();
  const decl::AnyView content = decl::GeometryReader([self, s, observer](const decl::GeometryProxy& proxy) {
    const double W = proxy.size().width;
    const double H = proxy.size().height;
    return decl::AnyView(CameraObserving(observer, [self, s, W, H] {
      const double side = 0.465 * H;
      const decl::AnyView header = decl::AnyView(CreationScreenHeader(
                                                     createLocalized("create_selection_title_photo_to_pixel"),
                                                     std::string("tab_photo_to_pixel"),
                                                     self.onBack ? self.onBack : [] {}))
                                       .frame(W, 52 * s)
                                       .position(W / 2, 26 * s);
      const decl::AnyView slider =
          decl::VStack({decl::AnyView(ResSlider(self.resolution.binding())),
                        decl::HStack({decl::Text(createLocalized("photos_to_pixel_slider_easy")), decl::Spacer(),
                                      decl::Text(createLocalized("photos_to_pixel_slider_hard"))})
                            .font(AppFont::appRounded(17 * s, FontWeight::Heavy))
                            .foregroundColor(create_palette::text)},
                       2 * s)
              .frame(342 * s, std::nullopt)
              .position(W / 2, 0.6 * H + 11 * s);
      const double bottomHeight = (*self.confirming ? 120 : 94) * s;
      const decl::AnyView bottom = self.bottomControls(s, W, bottomHeight).position(W / 2, 0.785 * H);
      return decl::ZStack({header, self.square(s, side).position(W / 2, 0.3175 * H), slider, bottom},
                          decl::Alignment::topLeading())
          .frame(W, H, decl::Alignment::topLeading());
    }));
  });
  return decl::ZStack({decl::AnyView(Color::whiteColor()).ignoresSafeArea(), content})
      .environment<DesignScaleKey>(s)
      .fullScreenCover(
          open.binding(),
          [](const DrawingRaw& drawing) {
            if (const auto& game = createScreenHooks().gameScreen) return game(drawing);
            return decl::Text(drawing.id);
          },
          [self] {
            if (self.onBack) self.onBack();
          })
      .onChange<std::optional<platform::media::PhotosPickerItem>>(
          *pickerItem,
          [self](const std::optional<platform::media::PhotosPickerItem>&,
                 const std::optional<platform::media::PhotosPickerItem>& item) {
            if (item) self.importPhoto(*item);
          })
      .onChange<double>(*resolution, [self](const double&, const double&) { self.onResolutionChange(); })
      .onChange<bool>(isActive,
                      [observer](const bool&, const bool& active) {
                        if (active)
                          observer->model->start();
                        else
                          observer->model->stop();
                      })
      .onAppear([self, observer] {
        observer->model->setPreviewResolution(static_cast<int>(*self.resolution));
        if (self.isActive) observer->model->start();
      })
      .onDisappear([observer] { observer->model->stop(); })
      .accessibilityIdentifier("photo-to-pixel");
}

}  // namespace dotwell
