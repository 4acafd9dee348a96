#pragma once
// Scrolling to a view by its identity:
//
//   ScrollViewReader([](const ScrollViewProxy& proxy) {
//     return ScrollView(HStack(swatches)).onChange<int>(selected, [proxy](const int&, const int& now) {
//       withAnimation([&] { proxy.scrollTo(now, UnitPoint::center()); });
//     });
//   })
//
// `scrollTo` finds, inside the reader, the first view whose explicit identity (`.id(x)`) is the
// one given, and moves the nearest scroll view around it so that the view's anchor point lies on
// the same anchor point of the scroll view (without an anchor: the least move that shows the
// whole view). The offset stays inside the content. Called inside `withAnimation`, the content
// moves there with that animation. An identity that is not shown does nothing.
//
// Descriptions and proxies are used on the main run loop; a proxy may outlive its reader (it then
// does nothing).
#include <Platform/UI/Declarative/Alignment.h>
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui::decl {

struct NodeHandle;

class ScrollViewProxy {
 public:
  ScrollViewProxy() = default;
  explicit ScrollViewProxy(std::weak_ptr<NodeHandle> reader) : reader_(std::move(reader)) {}

  template <typename T>
  void scrollTo(const T& id, std::optional<UnitPoint> anchor = std::nullopt) const {
    scrollToIdentity(identityText(id), anchor);
  }
  void scrollToIdentity(const std::string& id, std::optional<UnitPoint> anchor) const;

 private:
  std::weak_ptr<NodeHandle> reader_;
};

AnyView ScrollViewReader(std::function<AnyView(const ScrollViewProxy&)> content);

}  // namespace platform::ui::decl
