/*
 * Shows the pictures of one configured folder in a grid, lets a tapped one be framed in a square,
 * and hands the result to a weakly held delegate. File reading and decoding run as jobs on the I/O
 * pool, and their results come back through shared `State` values which the views read to choose
 * what to draw. Thumbnails and full photos pass the same checks before decoding: regular file,
 * byte limit, then pixel limit from the probed size. The on-screen crop and the final pixel crop
 * use one unit, the side of the square, so both must change together. The folder setting and the
 * current picker are process-wide, and only the folder is guarded by a mutex.
 */
#include <Platform/UI/Picker/ImagePickerController.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/PictureFolder.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/BitmapTransforms.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>
#include <Platform/UI/UILog.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>

namespace platform::ui {

namespace fs = std::filesystem;

namespace {

std::mutex& folderMutex() {
  static std::mutex mutex;
  return mutex;
}
// Read and written only under `folderMutex()`, through `setPhotosFolder` and `photosFolder`. It is
// an empty path until a folder is set.
fs::path& folderSetting() {
  static fs::path folder;
  return folder;
}
// Weak, so remembering the latest picker does not keep it alive. No lock guards it.
std::weak_ptr<ImagePickerController>& currentPicker() {
  static std::weak_ptr<ImagePickerController> picker;
  return picker;
}

/// The file's bytes when it is a regular file directly inside `folder` of at most the limit.
std::optional<std::string> photoBytes(const fs::path& file) {
  std::error_code error;
  // `symlink_status` looks at the entry itself, so a link to a picture counts as a link and is
  // refused here. `status` would follow it.
  const auto status = fs::symlink_status(file, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const auto size = fs::file_size(file, error);
  // A file of exactly the limit, 33,554,432 bytes, still passes; an empty one does not.
  if (error || size == 0 || size > ImagePickerController::kMaxPhotoBytes) return std::nullopt;
  try {
    // The limit is handed to the read as well, because the file can change after its size was
    // taken. An exception becomes a warning and an empty result, so callers handle one kind of
    // failure.
    return readFile(file, ImagePickerController::kMaxPhotoBytes);
  } catch (const std::exception& e) {
    uiLog().warning("[ImagePicker] photo not read: {}", e.what());
    return std::nullopt;
  }
}

PhotoLimits limits() {
  return {.maxBytes = ImagePickerController::kMaxPhotoBytes, .maxPixels = ImagePickerController::kMaxPhotoPixels};
}

// A view without a copy: the string has to outlive every use of the span.
std::span<const std::uint8_t> spanOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::optional<Bitmap> readThumbnail(const fs::path& file) {
  const auto bytes = photoBytes(file);
  if (!bytes) return std::nullopt;
  // The dimensions are checked before any pixels are decoded, as a small compressed file can
  // declare a huge picture. The factors are widened first because a product such as 65,500 ×
  // 65,500 does not fit a 32-bit int.
  const auto info = probePhoto(spanOf(*bytes));
  if (!info || static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height) >
                   ImagePickerController::kMaxPhotoPixels)
    return std::nullopt;
  return decodePhotoThumbnail(spanOf(*bytes), ImagePickerController::kThumbnailPixels, limits());
}

const Color kBarText = Color::rgb(0, 122, 255);

decl::AnyView barButton(std::string title, std::function<void()> action, std::string id) {
  return decl::Button(std::move(action), decl::Text(std::move(title))
                                             .font(Font::system(17, FontWeight::Semibold))
                                             .foregroundColor(kBarText)
                                             .lineLimit(1)
                                             .fixedSize(true, true)
                                             .padding(12))
      .buttonStyle(decl::plainButtonStyle())
      .accessibilityIdentifier(std::move(id));
}

// Coroutines of their own rather than capturing lambdas: a task's closure may go before the work
// ends, a coroutine's parameters do not.
Task<void> loadThumbnail(fs::path file, decl::State<std::optional<Image>> thumb, decl::State<bool> failed) {
  // The inner lambda captures nothing and takes the path by value, so the path lives in the
  // coroutine's own frame while the pool works.
  auto read = runOn<std::optional<Bitmap>>(
      ioPool(), [](fs::path f) -> Task<std::optional<Bitmap>> { co_return readThumbnail(f); }(file));
  auto bitmap = co_await std::move(read);
  if (bitmap) {
    // Exactly one of the two states changes, which moves the cell from its loading grey to either
    // the picture or the failure grey.
    thumb.set(Image(std::move(*bitmap)));
  } else {
    failed.set(true);
  }
}

Task<void> loadLibrary(decl::State<std::vector<fs::path>> files) {
  // The folder is copied out under its lock before the job starts, so a later `setPhotosFolder`
  // does not affect a listing already under way.
  const auto folder = ImagePickerController::photosFolder();
  auto list = runOn<std::vector<fs::path>>(ioPool(), [](fs::path f) -> Task<std::vector<fs::path>> {
    co_return ImagePickerController::libraryFiles(f);
  }(folder));
  files.set(co_await std::move(list));
}

// One cell of the grid: the thumbnail once decoded; a file that does not decode shows grey and
// cannot be tapped.
struct PickerThumbnail : decl::View<PickerThumbnail> {
  fs::path file;
  std::function<void()> onTap;
  decl::State<std::optional<Image>> thumb;
  decl::State<bool> failed{false};

  PickerThumbnail(fs::path file, std::function<void()> onTap) : file(std::move(file)), onTap(std::move(onTap)) {}

  decl::AnyView body() const {
    // Three looks: the picture, a light grey (230) while loading, and a darker grey (200) once
    // decoding has failed.
    decl::AnyView content = *thumb ? decl::AnyView(decl::Image(**thumb).resizable().aspectRatio(std::nullopt,
                                                                                                decl::AspectMode::Fill))
                                   : decl::AnyView(*failed ? Color::rgb(200, 200, 200) : Color::rgb(230, 230, 230));
    // The clear square sets the cell's size and the picture is only an overlay, so a wide or tall
    // photo fills the square and is clipped instead of stretching the grid.
    auto cell = decl::AnyView(Color::clear())
                    .aspectRatio(1, decl::AspectMode::Fit)
                    .overlay(content)
                    .clipShape(decl::Rectangle())
                    .contentShape(decl::Rectangle())
                    .accessibilityIdentifier("imagePicker.photo." + file.filename().string());
    // The closures hold copies of the `State` handles, not `this`. The copies share the stored
    // value, so a `set` in the job is seen by `body`.
    auto job = [file = file, thumb = thumb, failed = failed] { return loadThumbnail(file, thumb, failed); };
    auto tapped = [onTap = onTap, failed = failed, thumb = thumb] {
      // A tap counts only once the thumbnail is there, so neither a loading nor a failed cell
      // opens the cropper.
      if (!*failed && *thumb) onTap();
    };
    return cell.onTapGesture(std::move(tapped)).task(std::move(job));
  }
};

}  // namespace

struct ImagePickerController::Screen : decl::View<Screen> {
  // Not owning: the button callbacks call through this pointer, so the controller has to be alive
  // when they run.
  ImagePickerController* owner;
  decl::State<std::vector<fs::path>> files;
  decl::State<std::optional<fs::path>> selected;
  // Full-resolution original for the final crop, shared so that state copies do not duplicate
  // pixels. `shown` is the same picture in drawable form.
  decl::State<std::shared_ptr<const Bitmap>> photo;
  decl::State<std::optional<Image>> shown;
  decl::State<ImagePickerCrop> crop;
  // The crop as it stood when the last gesture or zoom step ended. Gestures report totals since
  // their start, so they are applied to this value and not to the live `crop`.
  decl::State<ImagePickerCrop> cropAtGestureStart;
  decl::Environment<decl::ScreenSizeKey> screen;

  explicit Screen(ImagePickerController* owner) : owner(owner) {}

  decl::AnyView body() const {
    // `selected` alone decides the screen: with a path it is the cropper, even before the photo is
    // decoded, and without one it is the grid.
    decl::AnyView content = *selected ? cropper() : grid();
    auto load = [files = files] { return loadLibrary(files); };
    return decl::ZStack({decl::AnyView(Color::whiteColor()).ignoresSafeArea(), content}).task(std::move(load));
  }

  decl::AnyView grid() const {
    std::vector<decl::AnyView> cells;
    for (const auto& file : *files) {
      auto open = [file, selected = selected, photo = photo, shown = shown, crop = crop] {
        // Setting `selected` opens the cropper at once. The previous photo is cleared with it, so
        // the old picture is neither drawn nor chosen under the new selection.
        selected.set(file);
        crop.set(ImagePickerCrop{});
        photo.set(nullptr);
        shown.set(std::nullopt);
        spawn(mainExecutor(),
              [](fs::path f, decltype(photo) p, decltype(shown) s, decltype(selected) sel) -> Task<void> {
                auto read = runOn<std::optional<Bitmap>>(ioPool(), [](fs::path g) -> Task<std::optional<Bitmap>> {
                  co_return ImagePickerController::readPhoto(g);
                }(f));
                auto bitmap = co_await std::move(read);
                // While the read ran, the person may have gone back or opened another photo. Such
                // a late result is dropped, as it would otherwise replace the photo now selected.
                if (*sel != f) co_return;
                if (!bitmap) {
                  // A photo that passed as a thumbnail can still fail at full size; clearing the
                  // selection returns to the grid.
                  sel.set(std::nullopt);
                  co_return;
                }
                auto shared = std::make_shared<const Bitmap>(std::move(*bitmap));
                s.set(Image(*shared));
                p.set(shared);
              }(file, photo, shown, selected));
      };
      // The path serves as the cell's identity, so its thumbnail state follows the file and not
      // its position in the list.
      cells.push_back(decl::AnyView(PickerThumbnail(file, std::move(open))).id(file.string()));
    }
    std::vector<decl::GridItem> columns(4, decl::GridItem::flexible(10, decl::kInfinity, 2));
    auto cancel = [owner = owner] { owner->cancel(); };
    return decl::VStack({decl::HStack({barButton("Cancel", cancel, "imagePicker.cancel"), decl::Spacer(),
                                       decl::Text("Photos").font(Font::system(17, FontWeight::Semibold)),
                                       decl::Spacer(), decl::Spacer(60)}),
                         decl::ScrollView(decl::LazyVGrid(std::move(columns), std::move(cells), 2))},
                        0);
  }

  decl::AnyView cropper() const {
    // The square fits the screen with 160 points of height kept for the other controls and 16 for
    // margins, but is never below 50. A 390 × 844 screen gives min(390, 684) − 16 = 374.
    const double side = std::max(50.0, std::min(screen->width, screen->height - 160) - 16);
    decl::AnyView picture = decl::AnyView(Color::black());
    if (*photo && *shown) {
      const double w = (*photo)->width(), h = (*photo)->height();
      // At zoom 1 the shorter side of the photo exactly fills the square: 4000 × 3000 in a square
      // of 374 is drawn about 499 × 374.
      const double base = side / std::min(w, h);
      const ImagePickerCrop c = *crop;
      picture = decl::Image(**shown)
                    .resizable()
                    .frame(w * base * c.zoom, h * base * c.zoom)
                    .offset(c.panX * side, c.panY * side);
    }
    auto clampCrop = [](ImagePickerCrop c, double w, double h) {
      c.zoom = std::clamp(c.zoom, 1.0, ImagePickerController::kMaxZoom);
      // The photo always covers the square: its half-overhang bounds the pan.
      const double shorter = std::min(w, h);
      // Example: 4000 × 3000 at zoom 1 gives limitX = (1.333 − 1) / 2 ≈ 0.167 and limitY = 0, so
      // it slides sideways only. The zoom has to be clamped first because these limits depend on
      // it.
      const double limitX = std::max(0.0, (w / shorter * c.zoom - 1) / 2);
      const double limitY = std::max(0.0, (h / shorter * c.zoom - 1) / 2);
      c.panX = std::clamp(c.panX, -limitX, limitX);
      c.panY = std::clamp(c.panY, -limitY, limitY);
      return c;
    };
    const double w = *photo ? (*photo)->width() : 1, h = *photo ? (*photo)->height() : 1;
    decl::DragGesture dragBase;
    dragBase.minimumDistance = 0;
    auto drag = dragBase
                    .onChanged(
                        [crop = crop, start = cropAtGestureStart, side, w, h, clampCrop](const decl::DragValue& v) {
                          ImagePickerCrop c = *start;
                          // Points are divided by the side to give pan in squares, the unit
                          // `croppedSquare` expects.
                          c.panX += v.translation.width / side;
                          c.panY += v.translation.height / side;
                          crop.set(clampCrop(c, w, h));
                        })
                    .onEnded([crop = crop, start = cropAtGestureStart](const decl::DragValue&) { start.set(*crop); });
    auto pinch = decl::MagnificationGesture{}
                     .onChanged([crop = crop, start = cropAtGestureStart, w, h, clampCrop](double m) {
                       ImagePickerCrop c = *start;
                       c.zoom *= m;
                       crop.set(clampCrop(c, w, h));
                     })
                     .onEnded([crop = crop, start = cropAtGestureStart](double) { start.set(*crop); });
    auto zoomBy = [crop = crop, start = cropAtGestureStart, w, h, clampCrop](double factor) {
      ImagePickerCrop c = *crop;
      c.zoom *= factor;
      c = clampCrop(c, w, h);
      crop.set(c);
      // The gesture start moves along too, or the next drag or pinch would begin from the crop
      // before this button press.
      start.set(c);
    };
    auto square = decl::ZStack({picture})
                      .frame(side, side)
                      .clipShape(decl::Rectangle())
                      .overlay(decl::Rectangle().stroke(Color::whiteColor(), 2))
                      .contentShape(decl::Rectangle())
                      .gesture(drag.erased())
                      .simultaneousGesture(pinch.erased())
                      .accessibilityIdentifier("imagePicker.crop");
    auto back = [selected = selected, photo = photo, shown = shown] {
      // Clearing `selected` also makes a read still in progress fail its path check, so it cannot
      // bring the photo back.
      selected.set(std::nullopt);
      photo.set(nullptr);
      shown.set(std::nullopt);
    };
    auto choose = [owner = owner, photo = photo, crop = crop] {
      // Does nothing until the full photo has been decoded.
      if (*photo) owner->finish(**photo, *crop);
    };
    return decl::ZStack(
        {decl::AnyView(Color::black()).ignoresSafeArea(),
         decl::VStack({decl::Spacer(), square, decl::Spacer(),
                       decl::HStack({barButton("Cancel", back, "imagePicker.back"), decl::Spacer(),
                                     barButton(
                                         "\u2212", [zoomBy] { zoomBy(1 / 1.25); }, "imagePicker.zoomOut"),
                                     barButton(
                                         "+", [zoomBy] { zoomBy(1.25); }, "imagePicker.zoomIn"),
                                     decl::Spacer(), barButton("Choose", choose, "imagePicker.choose")})
                           .padding(decl::Edges::horizontal(), 8)},
                      0)});
  }
};

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
  if (type == SourceType::camera) return false;
  std::error_code error;
  // An unset folder is an empty path and reports false; the `error_code` overload keeps file
  // system errors from throwing.
  return fs::is_directory(photosFolder(), error);
}

void ImagePickerController::setPhotosFolder(fs::path folder) {
  const std::lock_guard lock(folderMutex());
  folderSetting() = std::move(folder);
}

fs::path ImagePickerController::photosFolder() {
  const std::lock_guard lock(folderMutex());
  return folderSetting();
}

ImagePickerController::ImagePickerController() : decl::HostingController(decl::AnyView(Color::whiteColor())) {
  // The screen needs `this`, so the base is first built with a plain white view and receives the
  // real one here.
  setRootView(decl::AnyView(Screen(this)));
}

ImagePickerController::~ImagePickerController() = default;

std::vector<fs::path> ImagePickerController::libraryFiles(const fs::path& folder) { return pictureFiles(folder); }

std::optional<Bitmap> ImagePickerController::readPhoto(const fs::path& file) {
  const auto bytes = photoBytes(file);
  if (!bytes) return std::nullopt;
  const auto info = probePhoto(spanOf(*bytes));
  if (!info || static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height) > kMaxPhotoPixels)
    return std::nullopt;
  return decodePhoto(spanOf(*bytes), limits());
}

Bitmap ImagePickerController::croppedSquare(const Bitmap& photo, const ImagePickerCrop& crop) {
  const int w = photo.width(), h = photo.height();
  const double zoom = std::clamp(crop.zoom, 1.0, kMaxZoom);
  const int side = std::max(1, static_cast<int>(std::lround(std::min(w, h) / zoom)));
  // Panning moves the photo, so the framed centre moves the opposite way. Example: 4000 × 3000,
  // zoom 2, panX 0.25, panY 0 gives side 1500, centreX 2000 − 375 = 1625, and so x = 875, y = 750.
  const double centreX = w / 2.0 - crop.panX * side;
  const double centreY = h / 2.0 - crop.panY * side;
  // Rounding and out-of-range pans are caught here, since callers such as `pickForTesting` do not
  // go through `clampCrop`.
  const int x = std::clamp(static_cast<int>(std::lround(centreX - side / 2.0)), 0, std::max(0, w - side));
  const int y = std::clamp(static_cast<int>(std::lround(centreY - side / 2.0)), 0, std::max(0, h - side));
  auto square = croppedBitmap(photo, x, y, std::min(side, w), std::min(side, h));
  // If no crop can be made, the whole photo is returned.
  return square ? std::move(*square) : photo;
}

std::shared_ptr<ImagePickerController> ImagePickerController::current() { return currentPicker().lock(); }

void ImagePickerController::finish(const Bitmap& photo, const ImagePickerCrop& crop) {
  ImagePickerMediaInfo info;
  info.originalImage = Image(photo);
  // `editedImage` stays empty when editing is off, whatever crop was passed in.
  if (allowsEditing) info.editedImage = Image(croppedSquare(photo, crop));
  // The locked pointer keeps the delegate alive for the call; if it is already gone, the pick goes
  // unreported.
  if (auto d = delegate.lock()) d->imagePickerControllerDidFinishPicking(*this, info);
}

void ImagePickerController::viewDidLoad() {
  decl::HostingController::viewDidLoad();
  // Registered here and not in the constructor, because `shared_from_this` needs a `shared_ptr` to
  // own the object already.
  currentPicker() = std::static_pointer_cast<ImagePickerController>(shared_from_this());
}

void ImagePickerController::cancel() {
  if (auto d = delegate.lock()) d->imagePickerControllerDidCancel(*this);
}

bool ImagePickerController::pickForTesting(const fs::path& file, ImagePickerCrop crop) {
  // Reads and decodes on the calling thread, with the same checks and the same `finish` as a pick
  // on screen.
  const auto photo = readPhoto(file);
  if (!photo) return false;
  finish(*photo, crop);
  return true;
}

void ImagePickerController::cancelForTesting() { cancel(); }

}  // namespace platform::ui
