#include <Platform/UI/Declarative/ContentTransition.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Stack.h>

namespace platform::ui::decl {

AnyView contentTransition(const AnyView& content, ContentTransition kind, const std::string& value) {
  Transition transition = Transition::identity();
  switch (kind) {
    case ContentTransition::identity:
      break;
    case ContentTransition::opacity:
      transition = Transition::opacity();
      break;
    case ContentTransition::numericText:
      transition = Transition::asymmetric(Transition::move(Edge::Bottom).combined(Transition::opacity()),
                                          Transition::move(Edge::Top).combined(Transition::opacity()));
      break;
  }
  // A new value is a new child: the shown one leaves with the removal effect as the new one
  // enters with the insertion effect, both in the same place.
  return ZStack({content.transition(transition).withExplicitId(value)});
}

}  // namespace platform::ui::decl
