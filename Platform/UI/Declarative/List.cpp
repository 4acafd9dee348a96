#include <Platform/UI/Declarative/List.h>

#include <Platform/UI/Declarative/LazyColumn.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Text.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocaleText.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace platform::ui::decl {

namespace {
const Color kGroupedBackground = Color::rgb(242, 242, 247);
const Color kSecondaryLabel = Color::rgb(138, 138, 142);
const Color kSeparator = Color::rgb(198, 198, 200);
constexpr double kRowHeight = 44;
constexpr double kSeparatorHeight = 0.5;
constexpr double kGroupBottomMargin = 16;
// Between a header and its group, and between one section and the next header.
constexpr double kSectionSpacing = 6;
}  // namespace

AnyView NavigationContainer(std::string inlineTitle, AnyView content) {
  AnyView bar = Text(std::move(inlineTitle))
                    .font(Font::system(17, FontWeight::Semibold, false))
                    .frame(std::nullopt, kRowHeight)
                    .frame(FrameBounds{.maxWidth = 1e9})
                    .accessibilityIdentifier("navigation.title");
  return VStack({std::move(bar), std::move(content).frame(FrameBounds{.maxWidth = 1e9, .maxHeight = 1e9})}, 0);
}

AnyView InsetGroupedList(std::vector<ListSection> sections) {
  // Each section (its header and group) is one child of a lazy column: a long form builds only
  // the sections in view (as a form does, a section comes in as it scrolls into view), and a
  // section keeps its rows' state while scrolled away. Until built, a section is taken for its
  // header and plain rows, so the content's length (and the scroll bar) is right for forms of
  // plain rows before they are scrolled to.
  const Font headerFont = Font::system(13, FontWeight::Regular, false);
  // A header is one line of that font, whatever its words: measured once.
  std::optional<double> headerHeight;
  std::vector<AnyView> column;
  std::vector<double> sectionEstimates;
  for (auto& section : sections) {
    std::vector<AnyView> parts;
    double estimate = 0;
    if (!section.header.empty()) {
      std::string header = upperCased(section.header, DeviceProfile::current().languageCode);
      if (!headerHeight) {
        TextStyle style;
        style.font = headerFont;
        // Whole points, as a text takes its size.
        headerHeight = std::ceil(TextLayout(header, style).size().height);
      }
      estimate += *headerHeight + kSectionSpacing;
      parts.push_back(
          Text(std::move(header))
              .font(headerFont)
              .foregroundColor(kSecondaryLabel)
              .frame(FrameBounds{.maxWidth = 1e9,
                                 .alignment = Alignment{HorizontalAlignment::Leading, VerticalAlignment::Center}})
              .padding(EdgeInsets{0, 32, 0, 32}));
    }
    std::vector<AnyView> rows;
    for (std::size_t i = 0; i < section.rows.size(); ++i) {
      if (i > 0) {
        rows.push_back(AnyView(kSeparator).frame(std::nullopt, kSeparatorHeight).padding(EdgeInsets{0, 16, 0, 0}));
        estimate += kSeparatorHeight;
      }
      rows.push_back(
          std::move(section.rows[i])
              .frame(FrameBounds{.maxWidth = 1e9,
                                 .minHeight = kRowHeight,
                                 .alignment = Alignment{HorizontalAlignment::Leading, VerticalAlignment::Center}})
              .padding(EdgeInsets{0, 16, 0, 16}));
      estimate += kRowHeight;
    }
    estimate += kGroupBottomMargin;
    parts.push_back(VStack(std::move(rows), 0)
                        .background(RoundedRectangle(10).fill(Color::whiteColor()))
                        .padding(EdgeInsets{0, 16, kGroupBottomMargin, 16}));
    column.push_back(parts.size() == 1 ? std::move(parts.front()) : VStack(std::move(parts), kSectionSpacing));
    sectionEstimates.push_back(estimate);
  }
  return ScrollView(detail::LazyColumnOfWhatIsSeen(std::move(column), kSectionSpacing, std::move(sectionEstimates))
                        .padding(EdgeInsets{16, 0, 16, 0}))
      .background(AnyView(kGroupedBackground));
}

AnyView Label(std::string title, AnyView icon) { return HStack({std::move(icon), Text(std::move(title))}, 12); }

}  // namespace platform::ui::decl
