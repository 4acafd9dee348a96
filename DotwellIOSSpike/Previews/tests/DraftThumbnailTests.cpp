// The draft thumbnail's pixels (layers, gaps, missing colours, premultiplied translucency) and the
// draft cell's tile.
#include <Previews/PixelEditorDraftCell.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;
using Raw = std::array<int, 4>;

// Each call makes a new draft id and passes one clock reading for both times, so drafts made here
// differ only in id, time and the arguments given.
std::shared_ptr<PixelEditorDraft> draftOf(PixelRows pixels, std::vector<RGBA32> colors, std::string name = "Cat") {
  const auto now = std::chrono::system_clock::now();
  return std::make_shared<PixelEditorDraft>(PixelEditorDraft::makeDraftId(), std::move(name), std::move(pixels),
                                            std::move(colors), now, now);
}

// Returns the four stored bytes without undoing the premultiplication. The offset assumes rows
// packed at width × 4 bytes and a pixel inside the image: in a bitmap 3 wide, (1, 2) starts at
// byte (2 × 3 + 1) × 4 = 28.
Raw rawAt(const platform::ui::Image& image, int x, int y) {
  const auto* p = image.bitmap().data() + (static_cast<std::size_t>(y) * image.bitmap().width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(DraftThumbnail, OnePixelPerCellBothLayersAndPremultipliedTranslucency) {
  const std::vector<RGBA32> colors{RGBA32::opaque(255, 0, 0), RGBA32::opaque(0, 255, 0), RGBA32{200, 100, 50, 128}};
  // A cell's size is a palette position counted from 1, its sign picks the layer and 0 is empty.
  // With three colours, 4 and −9 point past the end.
  const auto draft = draftOf({{3, -3, 0}, {1, -2, 4}, {-9, 2, 0}}, colors);
  const auto image = renderDraftThumbnail(*draft);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bitmap().width(), 3);
  EXPECT_EQ(image->bitmap().height(), 3);
  EXPECT_EQ(image->scale(), 1);
  struct Case {
    int x, y;
    Raw stored;
  };
  // The translucent entry is stored as channel × 128 / 255, so 200, 100, 50 become 100, 50, 25.
  // Here y counts matrix rows from the top: (0, 1) is the 1 that starts the second row.
  for (const auto& c : {
           Case{0, 0, {100, 50, 25, 128}},  // 3: the translucent colour, premultiplied
           Case{1, 0, {100, 50, 25, 128}},  // −3: the same entry on the background layer
           Case{2, 0, {0, 0, 0, 0}},        // empty
           Case{0, 1, {255, 0, 0, 255}},
           Case{1, 1, {0, 255, 0, 255}},
           Case{2, 1, {0, 0, 0, 0}},  // 4: past the palette
           Case{0, 2, {0, 0, 0, 0}},  // −9: past the palette
           Case{1, 2, {0, 255, 0, 255}},
       }) {
    EXPECT_EQ(rawAt(*image, c.x, c.y), c.stored) << c.x << "," << c.y;
  }
}

TEST(DraftThumbnail, NoRowsNoImageAndShortRowsStayTransparent) {
  EXPECT_FALSE(renderDraftThumbnail(*draftOf({}, {RGBA32::opaque(1, 2, 3)})));
  // The longer row comes second, so the width of 2 cannot come from the first row. With a width of
  // 1, `rawAt(1, 0)` would land on the second row's opaque pixel and the check would fail.
  const auto ragged = renderDraftThumbnail(*draftOf({{1}, {1, 1}}, {RGBA32::opaque(9, 9, 9)}));
  ASSERT_TRUE(ragged);
  EXPECT_EQ(rawAt(*ragged, 1, 0), (Raw{0, 0, 0, 0}));
  EXPECT_EQ(rawAt(*ragged, 1, 1), (Raw{9, 9, 9, 255}));
}

TEST(DraftCell, SquareTileScaledWithoutSmoothingOverTheGreyTile) {
  platform::test::TestLoop loop;
  // Two cells 100 wide with no spacing between them fill the 200 of the device's width.
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 260}, 1));
  const auto draft = draftOf({{1, 0}, {0, 2}}, {RGBA32::opaque(255, 0, 0), RGBA32::opaque(0, 0, 255)}, "Named");
  const auto empty = draftOf({}, {});
  auto host = std::make_shared<decl::HostingView>(decl::HStack(
      {decl::AnyView(PixelEditorDraftCell(draft, true)).frame(100, std::nullopt).accessibilityIdentifier("cell"),
       decl::AnyView(PixelEditorDraftCell(empty, false)).frame(100, std::nullopt).accessibilityIdentifier("empty")},
      0));
  driver.install(host);
  // The tree has to be laid out and drawn before its frames and pixels are read.
  driver.advance(0.1);
  const auto cell = host->findNode("cell")->frame();
  EXPECT_NE(host->findText("Named"), nullptr);
  // The tile is 100 square; the name sits 6 below it.
  EXPECT_GT(cell.height(), 106);
  const double top = cell.minY();
  // Two drawing cells across a 100 tile make each one 50 wide, so 25 and 75 are their middles and
  // 49 is the last pixel before the edge, where smoothing would mix in the neighbours.
  EXPECT_EQ(driver.pixel(cell.minX() + 25, top + 25), (platform::ui::Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(driver.pixel(cell.minX() + 49, top + 49), (platform::ui::Bitmap::RGBA{255, 0, 0, 255})) << "no smoothing";
  EXPECT_EQ(driver.pixel(cell.minX() + 75, top + 75), (platform::ui::Bitmap::RGBA{0, 0, 255, 255}));
  EXPECT_EQ(driver.pixel(cell.minX() + 75, top + 25), (platform::ui::Bitmap::RGBA{244, 244, 244, 255})) << "empty cell";
  const auto other = host->findNode("empty")->frame();
  // A draft without rows has no thumbnail, which leaves the grey tile bare.
  EXPECT_EQ(driver.pixel(other.midX(), other.midY()), (platform::ui::Bitmap::RGBA{244, 244, 244, 255}));
}

}  // namespace
}  // namespace dotwell
