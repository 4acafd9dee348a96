#pragma once
// Several animations run together on one layer under one timing: each member's time is the
// group's time within its current pass, so a member's own delay, duration and repeats play inside
// the group's pass and the group's delay, repeats and autoreverse apply to all of them. Members are
// cut off at the group's end; while the group is held after its end (fill forwards) its members
// show their end values. Plain value (members are deep-copied with the group); any thread.
#include <Platform/UI/Animation/Animation.h>

namespace platform::ui {

class AnimationGroup : public Animation {
 public:
  AnimationGroup() = default;
  AnimationGroup(std::vector<std::shared_ptr<Animation>> members, double duration);
  AnimationGroup(const AnimationGroup& other);
  AnimationGroup& operator=(const AnimationGroup& other);

  std::vector<std::shared_ptr<Animation>> animations;

  std::shared_ptr<Animation> clone() const override { return std::make_shared<AnimationGroup>(*this); }
  /// Also validates every member (and rejects a missing one).
  void validate() const override;
  void collectProperties(double elapsed, FillMode fill, std::vector<PropertySample>& out) const override;

 protected:
  AnimatableValue valueAt(double passTime) const override;
};

}  // namespace platform::ui
