/*
 * Runs a list of animations together by handing each one the group's pass time as its own elapsed
 * time. validate and collectProperties call the same method on the members, so groups can be
 * nested. Copying a group clones its members.
 */
#include <Platform/UI/Animation/AnimationGroup.h>

#include <stdexcept>

namespace platform::ui {

AnimationGroup::AnimationGroup(std::vector<std::shared_ptr<Animation>> members, double seconds)
    : animations(std::move(members)) {
  duration = seconds;
}

AnimationGroup::AnimationGroup(const AnimationGroup& other) : Animation(other) {
  animations.reserve(other.animations.size());
  for (const auto& a : other.animations) animations.push_back(a ? a->clone() : nullptr);
}

AnimationGroup& AnimationGroup::operator=(const AnimationGroup& other) {
  if (this != &other) {
    // The members are cloned before anything here changes, so a clone that throws leaves this
    // group as it was.
    AnimationGroup copy(other);
    Animation::operator=(copy);
    animations = std::move(copy.animations);
  }
  return *this;
}

void AnimationGroup::validate() const {
  Animation::validate();
  for (const auto& a : animations) {
    if (!a) throw std::invalid_argument("animation group holds a missing member");
    a->validate();
  }
}

void AnimationGroup::collectProperties(double elapsed, FillMode fill, std::vector<PropertySample>& out) const {
  // position calls validate, which throws on a null member, so the loop below can dereference each
  // one.
  const PassPosition p = position(elapsed, fill);
  if (!p.active) return;
  for (const auto& a : animations) {
    FillMode memberFill = a->fillMode;
    if (p.finished) {
      // Adds a forward fill to what the member has: Removed becomes Forwards and Backwards becomes
      // Both. Otherwise a member that had already ended would report nothing while the group is
      // held.
      memberFill = memberFill == FillMode::Backwards || memberFill == FillMode::Both ? FillMode::Both
                                                                                     : FillMode::Forwards;
    }
    a->collectProperties(p.passTime, memberFill, out);
  }
}

AnimatableValue AnimationGroup::valueAt(double) const { return 0.0; }

}  // namespace platform::ui
