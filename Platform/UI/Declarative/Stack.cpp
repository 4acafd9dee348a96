// Stack, spacer, group and grid layout.
//
// A stack offers its room to the children least able to grow first: it measures each child's
// flexibility (its size when offered everything minus its size when offered nothing), then, in
// order of layout priority (highest first) and flexibility (least first), offers each child an
// equal share of what is left and takes away what the child used.
#include <Platform/UI/Declarative/Stack.h>

#include <Platform/UI/Declarative/Node.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::ui::decl {

namespace {

/// The axis of the stack a spacer sits in (none: it grows both ways).
struct StackAxisKey {
  using Value = std::optional<Axis>;
  static Value defaultValue() { return std::nullopt; }
};

double mainOf(Axis a, Size s) { return a == Axis::Vertical ? s.height : s.width; }
double crossOf(Axis a, Size s) { return a == Axis::Vertical ? s.width : s.height; }
std::optional<double> mainOf(Axis a, ProposedSize p) { return a == Axis::Vertical ? p.height : p.width; }
std::optional<double> crossOf(Axis a, ProposedSize p) { return a == Axis::Vertical ? p.width : p.height; }
ProposedSize make(Axis a, std::optional<double> main, std::optional<double> cross) {
  return a == Axis::Vertical ? ProposedSize{cross, main} : ProposedSize{main, cross};
}
Size makeSize(Axis a, double main, double cross) { return a == Axis::Vertical ? Size{cross, main} : Size{main, cross}; }

class StackModel final : public ViewModel {
 public:
  StackModel(Axis axis, std::vector<AnyView> children, std::optional<double> spacing, int crossAlignment)
      : axis_(axis), children_(std::move(children)), spacing_(spacing.value_or(kDefaultSpacing)), align_(crossAlignment) {}
  std::type_index type() const override {
    return axis_ == Axis::Vertical ? std::type_index(typeid(struct VStackTag*)) : std::type_index(typeid(struct HStackTag*));
  }
  void update(Node& node) const override {
    EnvironmentValues env = node.environment();
    env.set<StackAxisKey>(axis_);
    node.reconcile(children_, env);
  }

  std::vector<Size> allocate(const std::vector<Node*>& kids, std::optional<double> main, std::optional<double> cross) const {
    std::vector<Size> sizes(kids.size());
    if (!main) {
      for (std::size_t i = 0; i < kids.size(); ++i) sizes[i] = kids[i]->sizeThatFits(make(axis_, std::nullopt, cross));
      return sizes;
    }
    std::vector<double> flex(kids.size()), least(kids.size());
    for (std::size_t i = 0; i < kids.size(); ++i) {
      least[i] = mainOf(axis_, kids[i]->sizeThatFits(make(axis_, 0.0, cross)));
      const double hi = mainOf(axis_, kids[i]->sizeThatFits(make(axis_, kInfinity, cross)));
      flex[i] = hi - least[i];
    }
    std::vector<std::size_t> order(kids.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const double pa = kids[a]->layoutPriority(), pb = kids[b]->layoutPriority();
      if (pa != pb) return pa > pb;
      return flex[a] < flex[b];
    });
    double remaining = *main - spacing_ * static_cast<double>(kids.size() - 1);
    // Each priority group is offered what is left once the lower groups' least sizes are kept.
    for (std::size_t g = 0; g < order.size();) {
      const double priority = kids[order[g]]->layoutPriority();
      std::size_t end = g;
      while (end < order.size() && kids[order[end]]->layoutPriority() == priority) ++end;
      double reserve = 0;
      for (std::size_t k = end; k < order.size(); ++k) reserve += least[order[k]];
      double available = remaining - reserve;
      for (std::size_t k = g; k < end; ++k) {
        const std::size_t idx = order[k];
        const double offer = std::max(0.0, available / static_cast<double>(end - k));
        sizes[idx] = kids[idx]->sizeThatFits(make(axis_, offer, cross));
        available -= mainOf(axis_, sizes[idx]);
        remaining -= mainOf(axis_, sizes[idx]);
      }
      g = end;
    }
    return sizes;
  }

  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const auto kids = node.layoutChildren();
    if (kids.empty()) return {};
    const auto sizes = allocate(kids, mainOf(axis_, p), crossOf(axis_, p));
    double main = spacing_ * static_cast<double>(kids.size() - 1), cross = 0;
    for (const Size& s : sizes) {
      main += mainOf(axis_, s);
      cross = std::max(cross, crossOf(axis_, s));
    }
    return makeSize(axis_, main, cross);
  }

  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    const auto kids = node.layoutChildren();
    if (kids.empty()) return;
    const auto sizes = allocate(kids, mainOf(axis_, f.size), crossOf(axis_, f.size));
    const double crossRoom = crossOf(axis_, f.size);
    double at = axis_ == Axis::Vertical ? f.y() : f.x();
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const double c = crossOf(axis_, sizes[i]);
      double crossAt = axis_ == Axis::Vertical ? f.x() : f.y();
      if (align_ == 1) crossAt += (crossRoom - c) / 2;
      if (align_ == 2) crossAt += crossRoom - c;
      const Point origin = axis_ == Axis::Vertical ? Point{crossAt, at} : Point{at, crossAt};
      kids[i]->place(Rect{origin, sizes[i]});
      at += mainOf(axis_, sizes[i]) + spacing_;
    }
  }

 private:
  Axis axis_;
  std::vector<AnyView> children_;
  double spacing_;
  int align_;  // 0 leading/top, 1 centre, 2 trailing/bottom
};

/// Children on top of each other, each aligned in the union of their sizes.
class OverlayStackModel : public ViewModel {
 public:
  OverlayStackModel(std::vector<AnyView> children, Alignment a) : children_(std::move(children)), a_(a) {}
  std::type_index type() const override { return typeid(OverlayStackModel); }
  void update(Node& node) const override {
    EnvironmentValues env = node.environment();
    env.set<StackAxisKey>(std::nullopt);
    node.reconcile(children_, env);
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    Size out;
    for (Node* k : node.layoutChildren()) {
      const Size s = k->sizeThatFits(p);
      out = {std::max(out.width, s.width), std::max(out.height, s.height)};
    }
    return out;
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    for (Node* k : node.layoutChildren()) {
      const Size s = k->sizeThatFits(ProposedSize::of(f.size));
      k->place(Rect{alignedOrigin(f, s, a_), s});
    }
  }

 protected:
  std::vector<AnyView> children_;
  Alignment a_;
};

class GroupModel final : public OverlayStackModel {
 public:
  explicit GroupModel(std::vector<AnyView> children) : OverlayStackModel(std::move(children), {}) {}
  std::type_index type() const override { return typeid(GroupModel); }
  Kind kind() const override { return Kind::List; }
  void update(Node& node) const override { node.reconcile(children_); }
};

class SpacerModel final : public ViewModel {
 public:
  explicit SpacerModel(double minLength) : min_(minLength) {}
  std::type_index type() const override { return typeid(SpacerModel); }
  Kind kind() const override { return Kind::Spacer; }
  void update(Node&) const override {}
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const auto axis = node.environment().get<StackAxisKey>();
    const auto along = [&](std::optional<double> v) { return std::max(min_, v.value_or(min_)); };
    if (!axis) return {along(p.width), along(p.height)};
    if (*axis == Axis::Vertical) return {0, along(p.height)};
    return {along(p.width), 0};
  }
  Node* hitTest(Node&, Point) const override { return nullptr; }

 private:
  double min_;
};

class GridModel final : public ViewModel {
 public:
  GridModel(std::vector<GridItem> columns, std::vector<AnyView> children, double rowSpacing, HorizontalAlignment a)
      : columns_(std::move(columns)), children_(std::move(children)), rowSpacing_(rowSpacing), align_(a) {}
  std::type_index type() const override { return typeid(GridModel); }
  void update(Node& node) const override {
    EnvironmentValues env = node.environment();
    env.set<StackAxisKey>(std::nullopt);
    node.reconcile(children_, env);
  }

  /// Column widths and the spacing after each, for `width` of room.
  std::vector<std::pair<double, double>> resolve(double width) const {
    std::vector<std::pair<double, double>> cols;
    if (!std::isfinite(width)) width = 0;
    double fixed = 0, spacing = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const GridItem& c = columns_[i];
      if (i + 1 < columns_.size()) spacing += c.spacing;
      if (c.kind == GridItem::Kind::Fixed) fixed += c.minimum;
      else ++flexible;
    }
    double share = flexible > 0 ? std::max(0.0, (width - fixed - spacing) / flexible) : 0;
    for (const GridItem& c : columns_) {
      if (c.kind == GridItem::Kind::Fixed) {
        cols.emplace_back(c.minimum, c.spacing);
      } else if (c.kind == GridItem::Kind::Flexible) {
        cols.emplace_back(std::clamp(share, c.minimum, std::max(c.minimum, c.maximum)), c.spacing);
      } else {
        const int n = std::max(1, static_cast<int>(std::floor((share + c.spacing) / (c.minimum + c.spacing))));
        const double w = std::min(c.maximum, (share - c.spacing * (n - 1)) / n);
        for (int k = 0; k < n; ++k) cols.emplace_back(std::max(w, c.minimum), c.spacing);
      }
    }
    if (!cols.empty()) cols.back().second = 0;
    return cols;
  }

  Size layout(Node& node, double width, std::optional<Point> origin) const {
    const auto cols = resolve(width);
    const auto kids = node.layoutChildren();
    if (cols.empty() || kids.empty()) return {width, 0};
    double total = 0;
    for (const auto& [w, s] : cols) total += w + s;
    double y = origin ? origin->y : 0;
    double height = 0;
    for (std::size_t row = 0; row * cols.size() < kids.size(); ++row) {
      double rowHeight = 0;
      std::vector<Size> sizes;
      for (std::size_t c = 0; c < cols.size() && row * cols.size() + c < kids.size(); ++c) {
        sizes.push_back(kids[row * cols.size() + c]->sizeThatFits({cols[c].first, std::nullopt}));
        rowHeight = std::max(rowHeight, sizes.back().height);
      }
      if (origin) {
        double x = origin->x;
        if (align_ == HorizontalAlignment::Center) x += (width - total) / 2;
        if (align_ == HorizontalAlignment::Trailing) x += width - total;
        for (std::size_t c = 0; c < sizes.size(); ++c) {
          const Rect cell{x, y, cols[c].first, rowHeight};
          kids[row * cols.size() + c]->place(Rect{alignedOrigin(cell, sizes[c], Alignment::center()), sizes[c]});
          x += cols[c].first + cols[c].second;
        }
      }
      if (row > 0) height += rowSpacing_;
      height += rowHeight;
      y += rowHeight + rowSpacing_;
    }
    return {width, height};
  }

  Size sizeThatFits(Node& node, ProposedSize p) const override {
    double width = p.width.value_or(0);
    if (!p.width || !std::isfinite(*p.width)) {
      width = 0;
      for (const GridItem& c : columns_) width += c.minimum + c.spacing;
    }
    return layout(node, width, std::nullopt);
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    layout(node, f.width(), f.origin);
  }

 private:
  std::vector<GridItem> columns_;
  std::vector<AnyView> children_;
  double rowSpacing_;
  HorizontalAlignment align_;
};

int crossIndex(HorizontalAlignment a) { return a == HorizontalAlignment::Leading ? 0 : a == HorizontalAlignment::Center ? 1 : 2; }
int crossIndex(VerticalAlignment a) { return a == VerticalAlignment::Top ? 0 : a == VerticalAlignment::Center ? 1 : 2; }

}  // namespace

AnyView VStack(std::vector<AnyView> children, std::optional<double> spacing, HorizontalAlignment alignment) {
  return AnyView(std::make_shared<StackModel>(Axis::Vertical, std::move(children), spacing, crossIndex(alignment)));
}
AnyView HStack(std::vector<AnyView> children, std::optional<double> spacing, VerticalAlignment alignment) {
  return AnyView(std::make_shared<StackModel>(Axis::Horizontal, std::move(children), spacing, crossIndex(alignment)));
}
AnyView ZStack(std::vector<AnyView> children, Alignment alignment) {
  return AnyView(std::make_shared<OverlayStackModel>(std::move(children), alignment));
}
AnyView LazyVStack(std::vector<AnyView> children, std::optional<double> spacing, HorizontalAlignment alignment) {
  return VStack(std::move(children), spacing, alignment);
}
AnyView LazyHStack(std::vector<AnyView> children, std::optional<double> spacing, VerticalAlignment alignment) {
  return HStack(std::move(children), spacing, alignment);
}
AnyView Spacer(double minLength) { return AnyView(std::make_shared<SpacerModel>(minLength)); }
AnyView Group(std::vector<AnyView> children) { return AnyView(std::make_shared<GroupModel>(std::move(children))); }
AnyView LazyVGrid(std::vector<GridItem> columns, std::vector<AnyView> children, double rowSpacing,
                  HorizontalAlignment alignment) {
  return AnyView(std::make_shared<GridModel>(std::move(columns), std::move(children), rowSpacing, alignment));
}

}  // namespace platform::ui::decl
