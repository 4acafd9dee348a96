#pragma once
// `ImagePickerController`: the system's photo picker as a view controller. It shows the photos of
// the photo library's folder in a grid (thumbnails decoded off the main loop), and a tap picks
// one; with editing allowed the person then frames a square of it (drag to pan, pinch or the
// zoom buttons to zoom) before choosing. The delegate is told the picture chosen (the edited
// square and the original, both upright) or a cancel; the controller does not dismiss itself.
//
// Only the camera roll exists here: `isSourceTypeAvailable(camera)` is false. The library is a
// folder (`setPhotosFolder`, the app's `--photos DIR`), listed as the photo library lists it:
// only JPEG and PNG files directly in it are read (no link out of it, no subfolders), each at
// most `kMaxPhotoBytes`, and a photo whose headers give a size past `kMaxPhotoPixels` is not
// decoded; a file that is not a readable JPEG or PNG cannot be picked.
//
// Main run loop.
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class ImagePickerController;

struct ImagePickerMediaInfo {
  /// The square the person framed (with editing allowed).
  std::optional<Image> editedImage;
  std::optional<Image> originalImage;
};

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                     const ImagePickerMediaInfo& info) = 0;
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

/// Where a crop lies in the original: the square's side and its top-left corner, in pixels.
struct ImagePickerCrop {
  double zoom = 1;            // 1: the square just covered by the photo's shorter side
  double panX = 0, panY = 0;  // the photo moved by this many points of the square (square side 1)
};

class ImagePickerController final : public decl::HostingController {
 public:
  enum class SourceType { photoLibrary, camera };

  static constexpr std::size_t kMaxPhotoBytes = std::size_t{32} << 20;
  static constexpr std::size_t kMaxPhotoPixels = 40'000'000;
  static constexpr int kThumbnailPixels = 256;
  static constexpr double kMaxZoom = 4;

  static bool isSourceTypeAvailable(SourceType type);
  static void setPhotosFolder(std::filesystem::path folder);
  static std::filesystem::path photosFolder();

  ImagePickerController();
  ~ImagePickerController() override;
  void viewDidLoad() override;

  SourceType sourceType = SourceType::photoLibrary;
  bool allowsEditing = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate;

  /// The pickable files of the folder, in name order: its pictures as the photo library lists
  /// them (JPEG and PNG files directly inside it, no links, no hidden files).
  static std::vector<std::filesystem::path> libraryFiles(const std::filesystem::path& folder);
  /// The photo of `file` decoded upright within the bounds above; none when it cannot be.
  static std::optional<Bitmap> readPhoto(const std::filesystem::path& file);
  /// The square of `photo` that `crop` frames (whole pixels, inside the photo).
  static Bitmap croppedSquare(const Bitmap& photo, const ImagePickerCrop& crop);

  // ---- Test hooks ----------------------------------------------------------------------------
  /// The picker most recently made and still alive.
  static std::shared_ptr<ImagePickerController> current();
  /// Picks `file` as a person would (framed by `crop` when editing is allowed) and tells the
  /// delegate; false when the file cannot be picked (then nothing is told).
  bool pickForTesting(const std::filesystem::path& file, ImagePickerCrop crop = {});
  void cancelForTesting();

  /// Used by the picker's own screen: `photo` is the upright original the person framed.
  void finish(const Bitmap& photo, const ImagePickerCrop& crop);
  void cancel();

 private:
  struct Screen;
};

}  // namespace platform::ui
