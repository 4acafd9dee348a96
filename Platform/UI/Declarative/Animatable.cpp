#include <Platform/UI/Declarative/Animatable.h>

#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>

#include <memory>

namespace platform::ui::decl {

namespace {

struct AnimatableData : NodeData {
  AnimatedVector values;
  // Rebuilds the node every display frame while the values move; paused otherwise.
  std::shared_ptr<DisplayLink> link;
};

class AnimatableModel final : public ViewModel {
 public:
  AnimatableModel(std::vector<double> values, std::function<AnyView(const std::vector<double>&)> content)
      : values_(std::move(values)), content_(std::move(content)) {}
  std::type_index type() const override { return typeid(AnimatableModel); }
  bool isModifier() const override { return true; }

  void update(Node& node) const override {
    auto& d = node.data<AnimatableData>();
    const double now = node.host().now();
    // A rebuild by the link carries no animation but the same target, which leaves the running
    // animation alone; a new target under an animation starts from the values shown now.
    d.values.set(values_, node.animation(), now);
    const bool moving = d.values.isAnimating(now);
    if (moving && !d.link) {
      d.link = std::make_shared<DisplayLink>([h = node.handle()](const DisplayLink&) {
        if (h->node) h->node->invalidate();
      });
      d.link->start();
      node.cancellables.emplace_back([link = d.link] { link->invalidate(); });
    }
    if (d.link) d.link->setPaused(!moving);
    node.reconcileOne(content_ ? content_(d.values.value(now)) : AnyView());
  }

 private:
  std::vector<double> values_;
  std::function<AnyView(const std::vector<double>&)> content_;
};

}  // namespace

AnyView AnimatableView(std::vector<double> values, std::function<AnyView(const std::vector<double>&)> content) {
  return AnyView(std::make_shared<AnimatableModel>(std::move(values), std::move(content)));
}

AnyView AnimatableView(double value, std::function<AnyView(double)> content) {
  return AnimatableView(std::vector<double>{value}, [content = std::move(content)](const std::vector<double>& v) {
    return content(v.empty() ? 0.0 : v.front());
  });
}

}  // namespace platform::ui::decl
