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
#include <string>
#include <unordered_map>
#include <vector>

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

Font headerFont() { return Font::system(13, FontWeight::Regular, false); }

// A header is one line of its font, whatever its words. Measured once per text: a form is
// described again on every change it shows, and a screen shown again describes it anew.
double headerLineHeight(const std::string& header) {
  thread_local std::unordered_map<std::string, double> measured;
  if (const auto it = measured.find(header); it != measured.end()) return it->second;
  constexpr std::size_t kMeasuredHeaders = 64;
  if (measured.size() >= kMeasuredHeaders) measured.clear();
  TextStyle style;
  style.font = headerFont();
  // Whole points, as a text takes its size.
  const double height = std::ceil(TextLayout(header, style).size().height);
  measured.emplace(header, height);
  return height;
}

// One section: its header (upper-cased already; none when empty) above the rounded group of its
// rows. A view of its own, so that the rows are framed, padded and separated only when the
// lazy column builds the section, as it comes into view.
struct GroupedSection : View<GroupedSection> {
  std::string header;
  std::vector<AnyView> rows;

  AnyView body() const {
    std::vector<AnyView> parts;
    if (!header.empty()) {
      parts.push_back(
          Text(header)
              .font(headerFont())
              .foregroundColor(kSecondaryLabel)
              .frame(FrameBounds{.maxWidth = 1e9,
                                 .alignment = Alignment{HorizontalAlignment::Leading, VerticalAlignment::Center}})
              .padding(EdgeInsets{0, 32, 0, 32}));
    }
    std::vector<AnyView> group;
    group.reserve(rows.size() * 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0)
        group.push_back(AnyView(kSeparator).frame(std::nullopt, kSeparatorHeight).padding(EdgeInsets{0, 16, 0, 0}));
      group.push_back(
          rows[i]
              .frame(FrameBounds{.maxWidth = 1e9,
                                 .minHeight = kRowHeight,
                                 .alignment = Alignment{HorizontalAlignment::Leading, VerticalAlignment::Center}})
              .padding(EdgeInsets{0, 16, 0, 16}));
    }
    parts.push_back(VStack(std::move(group), 0)
                        .background(RoundedRectangle(10).fill(Color::whiteColor()))
                        .padding(EdgeInsets{0, 16, kGroupBottomMargin, 16}));
    return parts.size() == 1 ? std::move(parts.front()) : VStack(std::move(parts), kSectionSpacing);
  }
};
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
  std::vector<AnyView> column;
  std::vector<double> sectionEstimates;
  column.reserve(sections.size());
  sectionEstimates.reserve(sections.size());
  std::optional<double> headerHeight;  // every header is taken for the first one's line
  for (auto& section : sections) {
    double estimate = 0;
    std::string header;
    if (!section.header.empty()) {
      header = upperCased(section.header, DeviceProfile::current().languageCode);
      if (!headerHeight) headerHeight = headerLineHeight(header);
      estimate += *headerHeight + kSectionSpacing;
    }
    const std::size_t rows = section.rows.size();
    estimate += static_cast<double>(rows) * kRowHeight + kGroupBottomMargin;
    if (rows > 1) estimate += static_cast<double>(rows - 1) * kSeparatorHeight;
    sectionEstimates.push_back(estimate);
    column.push_back(GroupedSection{{}, std::move(header), std::move(section.rows)});
  }
  return ScrollView(detail::LazyColumnOfWhatIsSeen(std::move(column), kSectionSpacing, std::move(sectionEstimates))
                        .padding(EdgeInsets{16, 0, 16, 0}))
      .background(AnyView(kGroupedBackground));
}

AnyView Label(std::string title, AnyView icon) { return HStack({std::move(icon), Text(std::move(title))}, 12); }

}  // namespace platform::ui::decl
