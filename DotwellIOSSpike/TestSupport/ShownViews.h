#pragma once
// Finding what the shown windows hold, for screen tests. Every presentation is a window of its
// own, so a lookup walks the hosting views of all shown windows, the topmost first.
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell::test {

/// The hosting views of every shown window, bottom first.
inline std::vector<platform::ui::decl::HostingView*> shownHosts() {
  std::vector<platform::ui::decl::HostingView*> out;
  std::function<void(platform::ui::View&)> walk = [&](platform::ui::View& v) {
    if (auto* h = dynamic_cast<platform::ui::decl::HostingView*>(&v)) out.push_back(h);
    for (const auto& child : v.subviews()) walk(*child);
  };
  for (const auto& w : platform::ui::WindowStack::shared().windows()) {
    if (!w->isHidden()) walk(*w);
  }
  return out;
}

/// The topmost node with this identifier (or text), in any shown window; nulls when none.
inline std::pair<platform::ui::decl::HostingView*, platform::ui::decl::Node*> findShown(std::string_view key,
                                                                                        bool byText = false) {
  const auto all = shownHosts();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (auto* n = byText ? (*it)->findText(key) : (*it)->findNode(key)) return {*it, n};
  }
  return {nullptr, nullptr};
}

/// Where that node is in its window; throws when none shows.
inline platform::ui::Rect shownFrame(std::string_view key, bool byText = false) {
  const auto [h, n] = findShown(key, byText);
  if (!n) throw std::runtime_error("nothing shows " + std::string(key));
  return h->windowFrame(*n);
}

}  // namespace dotwell::test
