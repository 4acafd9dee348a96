/*
 * Lets a view that takes over an id animate from the frame the id last had. Layout reads the
 * namespace entry for the id, chooses between a plain frame change and a move from the older
 * frame, then records its own frame and handle, so the entry holds whichever view was placed last.
 * Drawing maps the laid out frame onto the presented one, so the subtree is stretched without a
 * new layout.
 */
#include <Platform/UI/Declarative/MatchedGeometry.h>

#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/ViewModel.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <typeindex>

namespace platform::ui::decl {

std::optional<Rect> GeometryNamespace::frameOf(const std::string& id) const {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  return it->second.frame;
}

GeometryNamespace::Entry* GeometryNamespace::entry(const std::string& id) {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

// Overwrites what the id held, so the last view placed owns it. The owner is weak, so the
// namespace keeps no node alive.
void GeometryNamespace::record(const std::string& id, const Rect& frame, std::weak_ptr<NodeHandle> owner) {
  entries_[id] = Entry{frame, std::move(owner)};
}

namespace {

struct MatchedGeometryData final : NodeData {
  bool placed = false;
};

// Moves the laid out corner to zero, scales, then moves to the shown corner. From x 20, width 100,
// to x 200, width 50, the point 120 becomes 100, then 50, then 250. An empty side scales by 1
// instead of dividing by zero.
AffineTransform presentedTransform(const Rect& laidOut, const Rect& shown) {
  const double sx = laidOut.width() > 0 ? shown.width() / laidOut.width() : 1;
  const double sy = laidOut.height() > 0 ? shown.height() / laidOut.height() : 1;
  return AffineTransform::translation(-laidOut.x(), -laidOut.y())
      .concatenating(AffineTransform::scale(sx, sy))
      .concatenating(AffineTransform::translation(shown.x(), shown.y()));
}

class MatchedGeometryModel final : public ViewModel {
 public:
  MatchedGeometryModel(AnyView content, std::string id, std::shared_ptr<GeometryNamespace> ns)
      : content_(std::move(content)), id_(std::move(id)), ns_(std::move(ns)) {}
  std::type_index type() const override { return typeid(MatchedGeometryModel); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override { node.reconcileOne(content_); }

  void place(Node& node, const Rect& frame) const override {
    auto& data = node.data<MatchedGeometryData>();
    // Points into the map, so it must be used before record() below overwrites the same entry.
    const auto* previous = ns_ ? ns_->entry(id_) : nullptr;
    // Only a view newly standing for the id moves from where the other one was; the same view
    // laid out again follows the ordinary layout animation.
    const bool fromOther = previous && !data.placed && previous->owner.lock() != node.handle();
    if (fromOther) {
      node.setFrameMovingFrom(previous->frame, frame);
    } else {
      node.setFrame(frame);
    }
    data.placed = true;
    for (const auto& c : node.children()) c->place(frame);
    if (ns_) ns_->record(id_, frame, node.handle());
  }

  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    const Rect shown = node.presentedFrame(ctx.now);
    const Rect laidOut = node.frame();
    if (shown == laidOut) {
      ViewModel::draw(node, canvas, ctx);
      return;
    }
    canvas.save();
    canvas.concat(presentedTransform(laidOut, shown));
    ViewModel::draw(node, canvas, ctx);
    canvas.restore();
  }

  // Covers the shown frame and the children both stretched and where they were laid out.
  Rect inkBounds(Node& node, const Rect& children, double now) const override {
    const Rect shown = node.presentedFrame(now);
    return shown.unionWith(presentedTransform(node.frame(), shown).apply(children)).unionWith(children);
  }

 private:
  AnyView content_;
  std::string id_;
  std::shared_ptr<GeometryNamespace> ns_;
};

}  // namespace

AnyView matchedGeometryEffect(const AnyView& view, std::string id, std::shared_ptr<GeometryNamespace> ns) {
  return AnyView(std::make_shared<MatchedGeometryModel>(view, std::move(id), std::move(ns)));
}

}  // namespace platform::ui::decl
