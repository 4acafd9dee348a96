#pragma once
// Matched geometry: views in different places of a tree that stand for one thing (a selection
// underline under whichever tab is chosen) share an id in a namespace, and when the view of that
// id shows up somewhere else under an animation, it moves there from the frame the previous one
// had, instead of appearing in place. The frame (position and size) is matched; the content is
// drawn stretched along while it moves.
//
// The namespace is an object the owning view keeps for its life (in its state), so its ids are
// its own. Main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui::decl {

struct NodeHandle;

class GeometryNamespace {
 public:
  struct Entry {
    Rect frame;
    std::weak_ptr<NodeHandle> owner;
  };
  /// The frame the view of `id` last took, if one was laid out.
  std::optional<Rect> frameOf(const std::string& id) const;
  Entry* entry(const std::string& id);
  void record(const std::string& id, const Rect& frame, std::weak_ptr<NodeHandle> owner);

 private:
  std::map<std::string, Entry> entries_;
};

/// `view` as the source of `id`'s geometry in `ns`.
AnyView matchedGeometryEffect(const AnyView& view, std::string id, std::shared_ptr<GeometryNamespace> ns);

}  // namespace platform::ui::decl
