// The photo library and its picker: which files a folder offers, loads that fail, scripted
// pictures, and the picker sheet writing its selection.
#include <Platform/Media/PhotoLibrary.h>
#include <Platform/Media/PhotoPicker.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace platform::media {
namespace {

namespace fs = std::filesystem;
namespace decl = ui::decl;

// Feeds the shared PhotoLibrary from a temporary folder or from scripted pictures, then checks
// what it lists and loads. The later tests put the picker over a small screen on a simulated phone
// and follow a tap until the selection and the closed flag come back. Generated PNGs serve as real
// pictures, and a virtual loop drives the asynchronous loads and the interface. The library is
// shared, so each test's teardown resets it before deleting the folder.
std::vector<std::uint8_t> pngOf(int width, int height) {
  ui::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, {200, 40, 40, 255});
  return bitmap.encodePNG();
}

class PhotoLibraryTest : public ::testing::Test {
 protected:
  // The random suffix keeps test processes running at the same time out of each other's folders.
  fs::path folder = fs::temp_directory_path() / ("photo-library-" + std::to_string(std::random_device{}()));
  platform::test::TestLoop loop;

  void SetUp() override { fs::create_directories(folder / "nested"); }
  void TearDown() override {
    PhotoLibrary::shared().reset();
    fs::remove_all(folder);
  }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Runs the loop until the asynchronous load finishes, so tests can compare the result directly.
  // An empty optional means the load failed.
  std::optional<PhotoLibrary::Data> load(const PhotosPickerItem& item) {
    return loop.await(PhotoLibrary::shared().loadData(item));
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& item : PhotoLibrary::shared().items()) out.push_back(item.name);
    return out;
  }
};

TEST_F(PhotoLibraryTest, FolderOffersItsJpegAndPngFilesByName) {
  const auto png = pngOf(3, 2);
  // Every file gets the same PNG bytes, so only the name can decide: notes.txt is left out despite
  // its picture content, a.jpg is accepted, and the upper-case ending of b.PNG counts too.
  for (const char* name : {"b.PNG", "a.jpg", "c.jpeg", "notes.txt", "movie.mp4"}) write(name, png);
  write("nested/deep.png", png);
  write(".hidden.png", png);
  // A link could lead out of the folder: it is no picture of the library.
  const auto outside = folder.parent_path() / (folder.filename().string() + "-outside.png");
  std::ofstream(outside, std::ios::binary) << "x";
  fs::create_symlink(outside, folder / "link.png");
  PhotoLibrary::shared().setFolder(folder);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.jpg", "b.PNG", "c.jpeg"}));
  // This file lies beside the test folder, so TearDown would not remove it.
  fs::remove(outside);

  const auto items = PhotoLibrary::shared().items();
  // Index 1 is b.PNG in the sorted list. The bytes must come back exactly as written.
  EXPECT_EQ(load(items[1]), png);
}

TEST_F(PhotoLibraryTest, LoadsThatCannotSucceedGiveNothing) {
  write("gone.png", pngOf(2, 2));
  write("empty.png", {});
  write("elsewhere.png", pngOf(2, 2));
  PhotoLibrary::shared().setFolder(folder);
  // Sorted by name, the items are elsewhere.png, empty.png and gone.png, which fixes the indexes
  // used below. An empty file is still listed and fails only when loaded.
  const auto items = PhotoLibrary::shared().items();
  ASSERT_EQ(items.size(), 3u);
  // Removed only after the listing, so items[2] refers to a file that no longer exists.
  fs::remove(folder / "gone.png");

  struct Case {
    PhotosPickerItem item;
    const char* why;
  };
  const Case cases[] = {
      {items[2], "removed after listing"},
      {items[1], "empty"},
      {{(folder / "nested" / "elsewhere.png").string(), "elsewhere.png"}, "outside the folder"},
      {{(folder / "../etc/passwd").string(), "passwd"}, "not a picture of the folder"},
      {{"scripted:0", "x"}, "scripted item while not scripted"},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.item), std::nullopt) << c.why;
}

TEST_F(PhotoLibraryTest, ScriptedPicturesReplaceTheFolder) {
  write("a.png", pngOf(2, 2));
  PhotoLibrary::shared().setFolder(folder);
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  // A scripted picture without data is still listed, but its load gives nothing.
  PhotoLibrary::shared().setScripted({{"first.jpg", bytes}, {"broken.jpg", std::nullopt}});
  const auto items = PhotoLibrary::shared().items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "first.jpg");
  // Three arbitrary bytes are no valid picture, which shows that loading hands the data over
  // without decoding it.
  EXPECT_EQ(load(items[0]), bytes);
  EXPECT_EQ(load(items[1]), std::nullopt);

  // The outer optional tells whether the callback ran, the inner one whether it brought data. With
  // a single optional, an empty delivery would look like no delivery and the wait below would not
  // end.
  std::optional<std::optional<PhotoLibrary::Data>> delivered;
  PhotoLibrary::shared().loadDataThen(items[0], [&](std::optional<PhotoLibrary::Data> data) { delivered = data; });
  loop.runUntil([&] { return delivered.has_value(); });
  EXPECT_EQ(*delivered, bytes);
}

// A screen whose body() copies its binding and current selection out through shared pointers, so a
// test can reach state held inside the hosting view. The copy in picked is refreshed only when
// body() runs again, so a test must let the interface update before reading it.
struct PickerScreen : decl::View<PickerScreen> {
  std::shared_ptr<std::optional<decl::Binding<bool>>> flag;
  std::shared_ptr<std::optional<PhotosPickerItem>> picked;
  decl::State<bool> shown{false};
  decl::State<std::optional<PhotosPickerItem>> selection;
  decl::AnyView body() const {
    *flag = shown.binding();
    *picked = *selection;
    return photosPicker(decl::AnyView(ui::Color::whiteColor()), shown.binding(), selection.binding());
  }
};

/// A screen on a 375 × 667 phone with the picker shown over it; `sheet()` is the picker's own
/// hosting view once it is up.
struct ShownPicker {
  ui::TestDriver driver;
  std::shared_ptr<std::optional<decl::Binding<bool>>> flag = std::make_shared<std::optional<decl::Binding<bool>>>();
  std::shared_ptr<std::optional<PhotosPickerItem>> picked = std::make_shared<std::optional<PhotosPickerItem>>();

  // Must stay declared after flag and picked: members are initialised in declaration order, and
  // the screen takes copies of both pointers.
  std::shared_ptr<decl::HostingView> host = std::make_shared<decl::HostingView>(
      decl::AnyView(PickerScreen{{}, flag, picked, {}, {}}));

  explicit ShownPicker(platform::test::TestLoop& loop) : driver(loop, ui::TestDriver::customDevice({375, 667}, 1)) {
    driver.install(host);
    // body() has to run once before the next line, since it fills the flag binding that is
    // dereferenced there.
    driver.settle();
    (*flag)->set(true);
  }
  decl::HostingView* sheet() const {
    const auto windows = ui::WindowStack::shared().windows();
    // With one window only the host is up, and a new window may not have its content yet. Callers
    // therefore have to expect null and poll.
    if (windows.size() < 2 || windows.back()->subviews().empty()) return nullptr;
    return dynamic_cast<decl::HostingView*>(windows.back()->subviews().front().get());
  }
};

TEST_F(PhotoLibraryTest, PickerShowsThumbnailsAndWritesThePickedItem) {
  // The two bytes of broken.png do not form a picture, but its cell must appear all the same.
  PhotoLibrary::shared().setScripted({{"red.png", pngOf(40, 30)}, {"broken.png", std::vector<std::uint8_t>{9, 9}}});
  ShownPicker shown(loop);
  auto& driver = shown.driver;
  const auto& flag = shown.flag;
  const auto& picked = shown.picked;
  // The picker's nodes, in the sheet's own hosting view.
  auto sheet = [&] { return shown.sheet(); };
  // Looks the sheet up afresh on each call, because it does not exist at first and goes away after
  // a pick.
  auto cell = [&](const char* id) { return sheet() ? sheet()->findNode(id) : nullptr; };
  // The list and the thumbnails are read off the main loop.
  loop.runUntil([&] {
    // Moves virtual time on with each check, so the interface can take in results that arrive from
    // outside the main loop.
    driver.advance(0.05);
    return cell("photo-picker-item-red.png") != nullptr && cell("photo-picker-item-broken.png") != nullptr;
  });
  driver.advance(0.5);
  driver.tap(sheet()->windowFrame(*cell("photo-picker-item-red.png")).center());
  driver.advance(0.6);
  ASSERT_TRUE(picked->has_value());
  EXPECT_EQ((*picked)->name, "red.png");
  EXPECT_FALSE((*flag)->get()) << "a pick closes the sheet";
  // Only the host's window is left, so the sheet is really gone and not merely flagged as closed.
  EXPECT_EQ(ui::WindowStack::shared().windows().size(), 1u);
}

TEST_F(PhotoLibraryTest, PickerGridTakesTheSheetDownToItsBottom) {
  std::vector<PhotoLibrary::ScriptedPhoto> photos;
  // Numbering from 10 gives p10.png to p33.png, 24 distinct names of equal length.
  for (int i = 0; i < 24; ++i) photos.push_back({.name = "p" + std::to_string(10 + i) + ".png", .data = pngOf(8, 8)});
  PhotoLibrary::shared().setScripted(photos);
  ShownPicker shown(loop);
  auto& driver = shown.driver;
  auto sheet = [&] { return shown.sheet(); };
  loop.runUntil([&] {
    driver.advance(0.05);
    return sheet() && sheet()->findNode("photo-picker-grid") != nullptr;
  });
  driver.advance(0.6);
  // Both rectangles are in the sheet window's coordinates, so their bottom edges can be compared
  // directly, here to within one unit.
  const auto grid = sheet()->windowFrame(*sheet()->findNode("photo-picker-grid"));
  const auto whole = sheet()->window()->bounds();
  EXPECT_NEAR(grid.maxY(), whole.maxY(), 1.0) << "the grid ends at the sheet's bottom, not half-way";
}

}  // namespace
}  // namespace platform::media
