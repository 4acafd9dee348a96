// The photo picker: which files of the library folder can be picked (regular files only, no link
// out, bounded before decoding), photos read upright, the framed square, the delegate told a pick
// or a cancel, and no camera.
#include <Platform/UI/Picker/ImagePickerController.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <span>

namespace platform::ui {
namespace {

namespace fs = std::filesystem;

// Checks the picker against real files in a temporary folder, which starts with one good 64 x 48
// photo. The static functions are tested on their own first, listing, then reading, then cropping;
// the last test joins them in a picker whose calls land in this recorder. The photos folder is set
// on the class rather than on a picker, so that test clears it again at the end.
struct Recorder final : ImagePickerControllerDelegate {
  std::vector<std::string> events;
  std::optional<ImagePickerMediaInfo> info;
  void imagePickerControllerDidFinishPicking(ImagePickerController&, const ImagePickerMediaInfo& i) override {
    events.push_back("picked");
    info = i;
  }
  void imagePickerControllerDidCancel(ImagePickerController&) override { events.push_back("cancelled"); }
};

class ImagePickerTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  // Initialized from dir, so it must stay declared after it.
  fs::path library = dir / "photos";
  void SetUp() override {
    fs::create_directories(library);
    write(library / "a.jpg", platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 64, 48));
  }
  static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    writeFileAtomically(path, std::as_bytes(std::span(bytes)));
  }
};

TEST_F(ImagePickerTest, OnlyRegularFilesOfTheFolderThatDecodeCanBePicked) {
  const auto jpeg = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 64, 48);
  // The first half of a good file: it starts like a JPEG, but its data ends early, so the failure
  // shows only on decoding.
  write(library / "truncated.jpg",
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));
  writeFileAtomically(library / "notes.jpg", std::string_view("not a picture"));
  // The link's target is a good photo, so a refusal can come only from the link itself and not
  // from its contents.
  write(dir / "outside.jpg", jpeg);
  fs::create_symlink(dir / "outside.jpg", library / "link.jpg");
  fs::create_directories(library / "album");
  write(library / "album" / "deep.jpg", jpeg);
  writeFileAtomically(library / ".hidden.jpg", std::string_view("x"));
  // A header that claims 60000 x 60000 pixels is refused before any pixel is decoded.
  auto huge = jpeg;
  // Finds the baseline start-of-frame marker FF C0. After it come two length bytes and one
  // precision byte, then height at i + 5 and width at i + 7, both big-endian: 0xEA60 is 60000. The
  // bound i + 8 < size keeps the writes inside the data.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      break;
    }
  }
  write(library / "huge.jpg", huge);

  const auto files = ImagePickerController::libraryFiles(library);
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.filename().string());
  // Listing goes by name and file type without decoding, so the three broken files appear. The
  // link, the folder with its photo and the dot file do not, and the names come sorted.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "huge.jpg", "notes.jpg", "truncated.jpg"}));
  EXPECT_TRUE(ImagePickerController::readPhoto(library / "a.jpg"));
  // Reading makes its own checks: the link is refused here too, although the listing would not
  // have offered it.
  for (const char* bad : {"huge.jpg", "notes.jpg", "truncated.jpg", "link.jpg"}) {
    EXPECT_FALSE(ImagePickerController::readPhoto(library / bad)) << bad;
  }
}

TEST_F(ImagePickerTest, PhotosAreReadUprightAndTheSquareIsCutFromThem) {
  // Orientation 6 asks for a quarter turn on display, so the stored 64 x 48 must come back as 48 x
  // 64.
  write(library / "turned.jpg", platform::test::withExifOrientation(
                                    platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 64, 48), 6));
  const auto turned = ImagePickerController::readPhoto(library / "turned.jpg");
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->width(), 48);
  EXPECT_EQ(turned->height(), 64);

  // Red holds x and green holds y, so the first pixel of a crop tells where it was cut. This works
  // while both sides stay within 256.
  Bitmap photo(100, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      photo.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  struct Case {
    ImagePickerCrop crop;
    int side, left, top;
  };
  // The side is the shorter edge divided by the zoom, and the rest is split evenly: at zoom 2, 60
  // / 2 = 30, left (100 - 30) / 2 = 35, top (60 - 30) / 2 = 15. Left stays within 0 and 100 -
  // side, so a large pan ends at 0 or 40. Zoom 9 counts as 4: side 15, with offsets 42.5 and 22.5
  // rounded up.
  const Case cases[] = {
      {{1, 0, 0}, 60, 20, 0},   // the centred square of the shorter side
      {{2, 0, 0}, 30, 35, 15},  // zoomed in twice
      {{1, 0.5, 0}, 60, 0, 0},  // panned right as far as it goes
      {{1, -5, 0}, 60, 40, 0},  // a pan past the edge stays inside the photo
      {{9, 0, 0}, 15, 43, 23},  // zoom held to 4
  };
  for (const auto& c : cases) {
    const Bitmap square = ImagePickerController::croppedSquare(photo, c.crop);
    EXPECT_EQ(square.width(), c.side);
    EXPECT_EQ(square.height(), c.side);
    EXPECT_EQ(square.pixel(0, 0).r, c.left) << c.crop.zoom << " " << c.crop.panX;
    EXPECT_EQ(square.pixel(0, 0).g, c.top);
  }
}

TEST_F(ImagePickerTest, TheDelegateHearsAPickWithBothPicturesOrACancel) {
  // The library counts as available once a folder is set; the camera stays unavailable either way.
  ImagePickerController::setPhotosFolder(library);
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::camera));
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::photoLibrary));
  auto picker = std::make_shared<ImagePickerController>();
  auto recorder = std::make_shared<Recorder>();
  picker->delegate = recorder;
  picker->allowsEditing = true;
  EXPECT_TRUE(picker->pickForTesting(library / "a.jpg"));
  ASSERT_TRUE(recorder->info);
  ASSERT_TRUE(recorder->info->editedImage && recorder->info->originalImage);
  // With editing allowed and no pan or zoom, the edited picture is the square of the shorter side,
  // 48, while the original keeps its width of 64.
  EXPECT_EQ(recorder->info->editedImage->bitmap().width(), 48);
  EXPECT_EQ(recorder->info->originalImage->bitmap().width(), 64);
  // A failed read returns false and tells the delegate nothing, as the event list below confirms.
  EXPECT_FALSE(picker->pickForTesting(library / "missing.jpg"));
  picker->cancelForTesting();
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"picked", "cancelled"}));
  // An empty path makes the library unavailable again, and keeps this test's temporary folder from
  // staying set for later tests.
  ImagePickerController::setPhotosFolder({});
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::photoLibrary));
}

}  // namespace
}  // namespace platform::ui
