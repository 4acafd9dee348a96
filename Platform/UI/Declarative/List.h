#pragma once
// Containers in the phone's system style:
//
// - `NavigationContainer(title, content)`: a bar with the title shown inline (centred, headline
//   weight) above the content, which fills the rest.
// - `InsetGroupedList(sections)`: sections on the grouped background, each an optional header in
//   small grey capitals above a rounded white group of rows separated by hairlines. Its column
//   is lazy, a section at a time: only the sections in view are built (each as it scrolls in),
//   and a section scrolled away keeps its rows' view state for when it comes back.
// - `Label(title, icon)`: a row of an icon and a title.
//
// Descriptions built on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <string>
#include <vector>

namespace platform::ui::decl {

struct ListSection {
  std::string header;
  std::vector<AnyView> rows;
};

AnyView NavigationContainer(std::string inlineTitle, AnyView content);
AnyView InsetGroupedList(std::vector<ListSection> sections);
AnyView Label(std::string title, AnyView icon);

}  // namespace platform::ui::decl
