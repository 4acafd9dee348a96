#include <Platform/UI/Declarative/List.h>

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

namespace platform::ui::decl {

namespace {
const Color kGroupedBackground = Color::rgb(242, 242, 247);
const Color kSecondaryLabel = Color::rgb(138, 138, 142);
const Color kSeparator = Color::rgb(198, 198, 200);
constexpr double kRowHeight = 44;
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
  // the sections in or near view, and a section keeps its rows' state while scrolled away.
  std::vector<AnyView> column;
  for (auto& section : sections) {
    std::vector<AnyView> parts;
    if (!section.header.empty()) {
      std::string header = upperCased(section.header, DeviceProfile::current().languageCode);
      parts.push_back(
          Text(std::move(header))
              .font(Font::system(13, FontWeight::Regular, false))
              .foregroundColor(kSecondaryLabel)
              .frame(FrameBounds{.maxWidth = 1e9,
                                 .alignment = Alignment{HorizontalAlignment::Leading, VerticalAlignment::Center}})
              .padding(EdgeInsets{0, 32, 0, 32}));
    }
    std::vector<AnyView> rows;
    for (std::size_t i = 0; i < section.rows.size(); ++i) {
      if (i > 0) rows.push_back(AnyView(kSeparator).frame(std::nullopt, 0.5).padding(EdgeInsets{0, 16, 0, 0}));
      rows.push_back(
          std::move(section.rows[i])
              .frame(FrameBounds{.maxWidth = 1e9,
                                 .minHeight = kRowHeight,
                                 .alignment = Alignment{HorizontalAlignment::Leading, VerticalAlignment::Center}})
              .padding(EdgeInsets{0, 16, 0, 16}));
    }
    parts.push_back(VStack(std::move(rows), 0)
                        .background(RoundedRectangle(10).fill(Color::whiteColor()))
                        .padding(EdgeInsets{0, 16, 16, 16}));
    column.push_back(parts.size() == 1 ? std::move(parts.front()) : VStack(std::move(parts), kSectionSpacing));
  }
  return ScrollView(LazyVStack(std::move(column), kSectionSpacing).padding(EdgeInsets{16, 0, 16, 0}))
      .background(AnyView(kGroupedBackground));
}

AnyView Label(std::string title, AnyView icon) { return HStack({std::move(icon), Text(std::move(title))}, 12); }

}  // namespace platform::ui::decl
