// Text shrunk to fit (a minimum scale factor): drawn where it was laid out, centred in its frame
// as text that fits is.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Graphics/Text.h>

#include <algorithm>

namespace platform::ui::decl::test {
namespace {

using DeclarativeTextScaleTest = DeclarativeFixture;

TEST_F(DeclarativeTextScaleTest, ShrunkTextStaysCentredInItsFrame) {
  struct Case {
    const char* text;
    TextAlignment alignment;
  };
  const Case cases[] = {{"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", TextAlignment::Leading},
                        {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", TextAlignment::Center},
                        {"A new picture is waiting for you", TextAlignment::Center},
                        {"MMMM", TextAlignment::Center}};  // fits: the reference
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    show(ZStack({AnyView(Color::whiteColor()), Text(c.text)
                                                   .font(Font::system(28, FontWeight::Heavy))
                                                   .foregroundColor(Color::black())
                                                   .lineLimit(1)
                                                   .minimumScaleFactor(0.2)
                                                   .multilineTextAlignment(c.alignment)
                                                   .frame(160, 60)
                                                   .accessibilityIdentifier("label")}));
    const Rect frame = host->windowFrame(node("label"));
    const Bitmap shot = driver.render();
    int minX = shot.width(), maxX = -1;
    for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const auto p = shot.pixel(x, y);
        if (p.r < 100 && p.g < 100 && p.b < 100) minX = std::min(minX, x), maxX = std::max(maxX, x);
      }
    }
    ASSERT_GE(maxX, minX) << "nothing drawn";
    EXPECT_NEAR((minX + maxX + 1) / 2.0, frame.midX(), 2.5) << "ink from " << minX << " to " << maxX;
    EXPECT_GE(minX, frame.minX() - 1);
    EXPECT_LE(maxX, frame.maxX() + 1);
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
