// Stack, spacer, group and grid layout.
//
// A stack offers its room to the children least able to grow first: it measures each child's
// flexibility (its size when offered everything minus its size when offered nothing), then, in
// order of layout priority (highest first) and flexibility (least first), offers each child an
// equal share of what is left and takes away what the child used.
#include <Platform/UI/Declarative/Stack.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/LazyColumn.h>
#include <Platform/UI/Declarative/Node.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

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

/// The environment a stack gives its children: the stack's own with the axis set, made again
/// only when the stack's own changed, so children handed the same descriptions see the very same
/// values and are left as they are (see Node::refresh).
struct StackEnvironment {
  EnvironmentValues from, to;
  bool made = false;
  const EnvironmentValues& of(const EnvironmentValues& own, std::optional<Axis> axis) {
    if (!made || !own.sharesValuesWith(from) || to.get<StackAxisKey>() != axis) {
      from = own;
      to = own;
      to.set<StackAxisKey>(axis);
      made = true;
    }
    return to;
  }
};

struct StackData : NodeData {
  StackEnvironment env;
};

class StackModel final : public ViewModel {
 public:
  StackModel(Axis axis, std::vector<AnyView> children, std::optional<double> spacing, int crossAlignment)
      : axis_(axis),
        children_(std::move(children)),
        spacing_(spacing.value_or(kDefaultSpacing)),
        align_(crossAlignment) {}
  std::type_index type() const override {
    return axis_ == Axis::Vertical ? std::type_index(typeid(struct VStackTag*))
                                   : std::type_index(typeid(struct HStackTag*));
  }
  void update(Node& node) const override {
    const EnvironmentValues env = node.data<StackData>().env.of(node.environment(), axis_);
    node.reconcile(children_, env);
  }

  std::vector<Size> allocate(const std::vector<Node*>& kids, std::optional<double> main,
                             std::optional<double> cross) const {
    std::vector<Size> sizes(kids.size());
    if (!main) {
      for (std::size_t i = 0; i < kids.size(); ++i) sizes[i] = kids[i]->sizeThatFits(make(axis_, std::nullopt, cross));
      return sizes;
    }
    // One scratch list; each child's priority is read once (it walks the modifier chain).
    struct Child {
      std::size_t index;
      double priority, least, flex;
    };
    // Stacks are measured many times a pass and most hold a few children: their list lives on
    // the call's stack, sorted in place (insertion keeps equal children in their order).
    constexpr std::size_t kInline = 16;
    Child inlineOrder[kInline];
    std::vector<Child> heapOrder;
    if (kids.size() > kInline) heapOrder.resize(kids.size());
    Child* const order = kids.size() > kInline ? heapOrder.data() : inlineOrder;
    const std::size_t count = kids.size();
    const auto before = [](const Child& a, const Child& b) {
      if (a.priority != b.priority) return a.priority > b.priority;
      return a.flex < b.flex;
    };
    for (std::size_t i = 0; i < count; ++i) {
      const double least = mainOf(axis_, kids[i]->sizeThatFits(make(axis_, 0.0, cross)));
      const double hi = mainOf(axis_, kids[i]->sizeThatFits(make(axis_, kInfinity, cross)));
      Child c{i, kids[i]->layoutPriority(), least, hi - least};
      std::size_t at = i;
      for (; at > 0 && before(c, order[at - 1]); --at) order[at] = order[at - 1];
      order[at] = c;
    }
    double remaining = *main - spacing_ * static_cast<double>(kids.size() - 1);
    // Each priority group is offered what is left once the lower groups' least sizes are kept.
    for (std::size_t g = 0; g < count;) {
      const double priority = order[g].priority;
      std::size_t end = g;
      while (end < count && order[end].priority == priority) ++end;
      double reserve = 0;
      for (std::size_t k = end; k < count; ++k) reserve += order[k].least;
      double available = remaining - reserve;
      for (std::size_t k = g; k < end; ++k) {
        const std::size_t idx = order[k].index;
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

/// The proposal a stack last answered, and its answer: placing in a frame of that size, the
/// children are proposed what the stack was proposed, not the stack's final size.
struct OverlayStackData : NodeData {
  std::optional<ProposedSize> proposal;
  Size answer;
  StackEnvironment env;
};

/// Children on top of each other, each aligned in the union of their sizes.
class OverlayStackModel : public ViewModel {
 public:
  OverlayStackModel(std::vector<AnyView> children, Alignment a) : children_(std::move(children)), a_(a) {}
  std::type_index type() const override { return typeid(OverlayStackModel); }
  void update(Node& node) const override {
    const EnvironmentValues env = node.data<OverlayStackData>().env.of(node.environment(), std::nullopt);
    node.reconcile(children_, env);
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    Size out;
    for (Node* k : node.layoutChildren()) {
      const Size s = k->sizeThatFits(p);
      out = {std::max(out.width, s.width), std::max(out.height, s.height)};
    }
    auto& d = node.data<OverlayStackData>();
    d.proposal = p;
    d.answer = out;
    return out;
  }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    // A flexible child gets what the stack was offered even where a larger sibling made the
    // stack itself larger. Where the stack was asked for its ideal size, the children fill the
    // size it took.
    const auto& d = node.data<OverlayStackData>();
    ProposedSize p = ProposedSize::of(f.size);
    if (d.proposal && d.answer == f.size)
      p = {d.proposal->width.value_or(f.width()), d.proposal->height.value_or(f.height())};
    for (Node* k : node.layoutChildren()) {
      const Size s = k->sizeThatFits(p);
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
  const std::vector<AnyView>& items() const { return children_; }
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

/// Column widths and the spacing after each, for `width` of room.
std::vector<std::pair<double, double>> resolveColumns(const std::vector<GridItem>& columns, double width) {
  std::vector<std::pair<double, double>> cols;
  if (!std::isfinite(width)) width = 0;
  double fixed = 0, spacing = 0;
  int flexible = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const GridItem& c = columns[i];
    if (i + 1 < columns.size()) spacing += c.spacing;
    if (c.kind == GridItem::Kind::Fixed)
      fixed += c.minimum;
    else
      ++flexible;
  }
  double share = flexible > 0 ? std::max(0.0, (width - fixed - spacing) / flexible) : 0;
  for (const GridItem& c : columns) {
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

// ---- Lazy stacks and grids -----------------------------------------------------------------------
//
// A lazy container keeps nodes only for the rows in or near the region it is seen through (its
// nearest scroll view's frame, else the hosting view's bounds): half that region's length again
// on either side. Rows it has never built count with the average length of those it has; once a
// row is built its measured length is kept, so the content length settles as the user scrolls.
// A child that goes out of range leaves (disappear actions run, tasks stop) but its view state is
// kept by its identity and given back when it is built again.

constexpr double kUnmeasuredRowLength = 44;
// How far beyond the region it is seen through a lazy container builds, on each side, in lengths
// of that region, so rows are ready before they scroll in.
constexpr double kLazyBuildAhead = 0.5;

struct LazyData : NodeData {
  StackEnvironment env;
  std::size_t first = 0, last = 0;  // built rows [first, last)
  std::size_t perRow = 0;           // items a row held when the rows were measured
  std::vector<double> rowLength;    // measured main-axis length per row; negative: never built
  std::map<std::string, SavedState> saved;
  // The size the last measure answered, and the breadth it was offered: rows built and measured
  // while placing call for another pass only when they make the container differ from it.
  struct Told {
    std::optional<double> cross;
    Size size;
  };
  std::optional<Told> told;
};

/// The items of a lazy container: lists opened, empty views dropped, each with an identity that
/// does not depend on which of them are built.
std::vector<AnyView> lazyItems(const std::vector<AnyView>& children) {
  std::vector<AnyView> out;
  std::function<void(const std::vector<AnyView>&)> open = [&](const std::vector<AnyView>& views) {
    for (const AnyView& v : views) {
      if (v.model().kind() == ViewModel::Kind::Empty) continue;
      if (const auto* g = dynamic_cast<const GroupModel*>(&v.model())) {
        open(g->items());
        continue;
      }
      out.push_back(v.explicitId() ? v : v.withExplicitId("lazy." + std::to_string(out.size())));
    }
  };
  open(children);
  return out;
}

class LazyModel : public ViewModel {
 public:
  LazyModel(Axis axis, std::vector<AnyView> children, double spacing, double ahead = kLazyBuildAhead,
            std::vector<double> estimates = {})
      : axis_(axis), items_(lazyItems(children)), spacing_(spacing), ahead_(ahead), estimates_(std::move(estimates)) {
    // Estimates name the children as given: once empty ones are dropped or groups opened they
    // no longer line up with the items.
    if (estimates_.size() != items_.size()) estimates_.clear();
  }

  void update(Node& node) const override {
    auto& d = node.data<LazyData>();
    if (d.perRow == 0) return;  // nothing measured yet: the first layout builds
    build(node, d, std::min(d.first, rows(d.perRow)), std::min(d.last, rows(d.perRow)), true);
  }

  Size sizeThatFits(Node& node, ProposedSize p) const override {
    auto& d = node.data<LazyData>();
    const std::optional<double> cross = crossOf(axis_, p);
    const std::size_t per = perRow(cross.value_or(0));
    double crossSize = 0;
    if (per == d.perRow && d.first < d.last) {
      for (std::size_t r = d.first; r < d.last; ++r) {
        const Size row = measureRow(cells(node, d, r), cross);
        d.rowLength[r] = mainOf(axis_, row);
        crossSize = std::max(crossSize, crossOf(axis_, row));
      }
    } else if (nothingMeasured(d) && !items_.empty() && cross && std::isfinite(*cross)) {
      // Nothing built yet: taken to fill the breadth offered, as most rows of a scrolling
      // column do, so a column whose rows prove it right is laid out once.
      crossSize = *cross;
    }
    const Size size = makeSize(axis_, totalLength(d, per), containerCross(cross, crossSize));
    d.told = LazyData::Told{cross, size};
    return size;
  }

  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    auto& d = node.data<LazyData>();
    const double cross = crossOf(axis_, f.size);
    const std::size_t per = perRow(cross);
    const std::size_t n = rows(per);
    if (per != d.perRow) {
      d.perRow = per;
      d.rowLength.assign(n, -1);
    }
    d.rowLength.resize(n, -1);

    // The range of rows seen (with a margin), from the lengths known or estimated now.
    Rect region = node.host().bounds();
    for (const Node* a = node.parent(); a; a = a->parent()) {
      if (a->visibleRegion) {
        region = *a->visibleRegion;
        break;
      }
    }
    const double start = axis_ == Axis::Vertical ? f.y() : f.x();
    const double seenFrom = (axis_ == Axis::Vertical ? region.y() : region.x()) - start;
    const double seenLength = mainOf(axis_, region.size);
    const double lo = seenFrom - seenLength * ahead_, hi = seenFrom + seenLength * (1 + ahead_);
    std::vector<double> at = offsets(d, n);
    std::size_t first = 0;
    while (first < n && at[first] + length(d, first) < lo) ++first;
    std::size_t last = first;
    // Nothing built or measured yet: the rows come in one at a time, each measured before the
    // next is considered, or the default length of rows (tall sections, say) would bring in
    // far more than the region holds.
    const bool nothingKnown = nothingMeasured(d);
    bool measuredNew = false;
    while (last < n && at[last] <= hi) {
      ++last;
      if (nothingKnown) {
        const double assumed = length(d, last - 1);
        build(node, d, first, last, false);
        d.rowLength[last - 1] = mainOf(axis_, measureRow(cells(node, d, last - 1), cross));
        at = offsets(d, n);
        // Unbuilt rows may be taken for the average of those measured: every one measured
        // counts, unless the maker's estimates hold them.
        if (std::abs(d.rowLength[last - 1] - assumed) > 0.01 || estimates_.size() != n) measuredNew = true;
      }
    }
    // The rows already built were built from this description (an update rebuilds them): only
    // the rows coming into range are built, or every row entering would rebuild those in view.
    const bool moved = first != d.first || last != d.last;
    // The container's breadth comes from the rows built: rows going and coming change it too.
    const double breadthBefore = moved ? containerCross(cross, builtBreadth(node, d, cross)) : 0;
    if (moved) build(node, d, first, last, false);

    bool changed = measuredNew;
    double breadth = 0;
    for (std::size_t r = d.first; r < d.last; ++r) {
      const Size row = measureRow(cells(node, d, r), cross);
      const double measured = mainOf(axis_, row);
      if (std::abs(measured - d.rowLength[r]) > 0.01) changed = true;
      d.rowLength[r] = measured;
      breadth = std::max(breadth, crossOf(axis_, row));
    }
    if (moved && std::abs(containerCross(cross, breadth) - breadthBefore) > 0.01) changed = true;
    // Rows built for the first time give the breadth: the parent was told the breadth offered
    // (see sizeThatFits), which holds when they fill it.
    if (nothingKnown && !changed) {
      const bool toldThis = d.told && d.told->cross && std::abs(*d.told->cross - cross) <= 0.01;
      changed = !toldThis || std::abs(containerCross(d.told->cross, breadth) - crossOf(axis_, d.told->size)) > 0.01 ||
                std::abs(totalLength(d, per) - mainOf(axis_, d.told->size)) > 0.01;
    }
    if (changed) {
      // Estimates gave way to measurements, or other rows give the breadth: the container's size
      // (and the rows in range) may differ from what the pass was laid out with.
      node.host().requestLayoutAgain();
      at = offsets(d, n);
    }
    for (std::size_t r = d.first; r < d.last; ++r) {
      const double rowStart = start + at[r];
      const Rect row = axis_ == Axis::Vertical ? Rect{f.x(), rowStart, f.width(), d.rowLength[r]}
                                               : Rect{rowStart, f.y(), d.rowLength[r], f.height()};
      placeRow(cells(node, d, r), row);
    }
  }

 protected:
  /// Items per row for `cross` points across.
  virtual std::size_t perRow(double) const { return 1; }
  /// The row's size when its cells are offered `cross` across (and their ideal length).
  virtual Size measureRow(const std::vector<Node*>& row, std::optional<double> cross) const = 0;
  virtual void placeRow(const std::vector<Node*>& row, const Rect& frame) const = 0;
  virtual double containerCross(std::optional<double> proposed, double measured) const = 0;
  /// The axis spacers among the items stretch along (none: both ways).
  virtual std::optional<Axis> spacerAxis() const { return std::nullopt; }

  Axis axis_;
  std::vector<AnyView> items_;
  double spacing_;
  double ahead_;  // rows built beyond the region on each side, in lengths of the region
  // The length each item is expected to take before it is built, when the container's maker
  // knows better than the average of the rows measured; given only to stacks (one item a row).
  std::vector<double> estimates_;

 private:
  std::size_t rows(std::size_t per) const { return per == 0 ? 0 : (items_.size() + per - 1) / per; }
  static bool nothingMeasured(const LazyData& d) {
    return d.first == d.last && std::none_of(d.rowLength.begin(), d.rowLength.end(), [](double l) { return l >= 0; });
  }
  double estimate(const LazyData& d) const {
    double sum = 0;
    std::size_t known = 0;
    for (double l : d.rowLength) {
      if (l >= 0) {
        sum += l;
        ++known;
      }
    }
    return known > 0 ? sum / static_cast<double>(known) : kUnmeasuredRowLength;
  }
  double length(const LazyData& d, std::size_t r) const {
    if (r < d.rowLength.size() && d.rowLength[r] >= 0) return d.rowLength[r];
    return r < estimates_.size() ? estimates_[r] : estimate(d);
  }
  std::vector<double> offsets(const LazyData& d, std::size_t n) const {
    std::vector<double> at(n);
    double y = 0;
    for (std::size_t r = 0; r < n; ++r) {
      at[r] = y;
      y += length(d, r) + spacing_;
    }
    return at;
  }
  double totalLength(const LazyData& d, std::size_t per) const {
    const std::size_t n = rows(per);
    if (n == 0) return 0;
    double total = spacing_ * static_cast<double>(n - 1);
    for (std::size_t r = 0; r < n; ++r) {
      total += per == d.perRow ? length(d, r) : r < estimates_.size() ? estimates_[r] : kUnmeasuredRowLength;
    }
    return total;
  }
  /// The widest row built (across the axis) when offered `cross`.
  double builtBreadth(Node& node, const LazyData& d, double cross) const {
    double breadth = 0;
    for (std::size_t r = d.first; r < d.last; ++r)
      breadth = std::max(breadth, crossOf(axis_, measureRow(cells(node, d, r), cross)));
    return breadth;
  }
  std::vector<Node*> cells(Node& node, const LazyData& d, std::size_t row) const {
    std::vector<Node*> out;
    const std::size_t begin = (row - d.first) * d.perRow;
    for (std::size_t i = begin; i < begin + d.perRow && i < node.children().size(); ++i)
      out.push_back(node.children()[i].get());
    return out;
  }
  /// Makes rows [first, last) the node's children, keeping the view state of those that go;
  /// `updatesKept`: the rows that stay are rebuilt too.
  void build(Node& node, LazyData& d, std::size_t first, std::size_t last, bool updatesKept) const {
    const std::size_t from = std::min(first * d.perRow, items_.size());
    const std::size_t to = std::min(last * d.perRow, items_.size());
    std::vector<AnyView> views(items_.begin() + static_cast<std::ptrdiff_t>(from),
                               items_.begin() + static_cast<std::ptrdiff_t>(to));
    std::vector<std::string> keys;
    keys.reserve(views.size());
    for (const AnyView& v : views) keys.push_back("#" + *v.explicitId());
    for (const auto& c : node.children()) {
      if (std::find(keys.begin(), keys.end(), c->key()) == keys.end()) d.saved[c->key()] = c->saveState();
    }
    SavedState restore;
    for (const std::string& k : keys) {
      if (auto it = d.saved.find(k); it != d.saved.end()) {
        restore.children.push_back({k, std::move(it->second)});
        d.saved.erase(it);
      }
    }
    const EnvironmentValues env = d.env.of(node.environment(), spacerAxis());
    node.restoreChildren(&restore);
    node.reconcile(views, env, updatesKept);
    node.restoreChildren(nullptr);
    d.first = first;
    d.last = last;
  }
};

class LazyStackModel final : public LazyModel {
 public:
  LazyStackModel(Axis axis, std::vector<AnyView> children, std::optional<double> spacing, int crossAlignment,
                 double ahead, std::vector<double> estimates = {})
      : LazyModel(axis, std::move(children), spacing.value_or(kDefaultSpacing), ahead, std::move(estimates)),
        align_(crossAlignment) {}
  std::type_index type() const override {
    return axis_ == Axis::Vertical ? std::type_index(typeid(struct LazyVStackTag*))
                                   : std::type_index(typeid(struct LazyHStackTag*));
  }

 protected:
  Size measureRow(const std::vector<Node*>& row, std::optional<double> cross) const override {
    return row.empty() ? Size{} : row[0]->sizeThatFits(make(axis_, std::nullopt, cross));
  }
  void placeRow(const std::vector<Node*>& row, const Rect& f) const override {
    if (row.empty()) return;
    const Size s = row[0]->sizeThatFits(make(axis_, std::nullopt, crossOf(axis_, f.size)));
    const double room = crossOf(axis_, f.size), c = crossOf(axis_, s);
    double crossAt = align_ == 1 ? (room - c) / 2 : align_ == 2 ? room - c : 0;
    const Point origin = axis_ == Axis::Vertical ? Point{f.x() + crossAt, f.y()} : Point{f.x(), f.y() + crossAt};
    row[0]->place(Rect{origin, makeSize(axis_, mainOf(axis_, f.size), c)});
  }
  double containerCross(std::optional<double>, double measured) const override { return measured; }
  std::optional<Axis> spacerAxis() const override { return axis_; }

 private:
  int align_;
};

class LazyGridModel final : public LazyModel {
 public:
  LazyGridModel(std::vector<GridItem> columns, std::vector<AnyView> children, double rowSpacing, HorizontalAlignment a)
      : LazyModel(Axis::Vertical, std::move(children), rowSpacing), columns_(std::move(columns)), align_(a) {}
  std::type_index type() const override { return typeid(LazyGridModel); }

 protected:
  std::size_t perRow(double width) const override {
    return std::max<std::size_t>(1, resolveColumns(columns_, width).size());
  }
  Size measureRow(const std::vector<Node*>& row, std::optional<double> cross) const override {
    const auto cols = resolveColumns(columns_, cross.value_or(0));
    double height = 0;
    for (std::size_t c = 0; c < row.size() && c < cols.size(); ++c) {
      height = std::max(height, row[c]->sizeThatFits({cols[c].first, std::nullopt}).height);
    }
    return {cross.value_or(0), height};
  }
  void placeRow(const std::vector<Node*>& row, const Rect& f) const override {
    const auto cols = resolveColumns(columns_, f.width());
    double total = 0;
    for (const auto& [w, sp] : cols) total += w + sp;
    double x = f.x();
    if (align_ == HorizontalAlignment::Center) x += (f.width() - total) / 2;
    if (align_ == HorizontalAlignment::Trailing) x += f.width() - total;
    for (std::size_t c = 0; c < row.size() && c < cols.size(); ++c) {
      const Size s = row[c]->sizeThatFits({cols[c].first, std::nullopt});
      const Rect cell{x, f.y(), cols[c].first, f.height()};
      row[c]->place(Rect{alignedOrigin(cell, s, Alignment::center()), s});
      x += cols[c].first + cols[c].second;
    }
  }
  double containerCross(std::optional<double> proposed, double) const override {
    if (proposed && std::isfinite(*proposed)) return *proposed;
    double width = 0;
    for (const GridItem& c : columns_) width += c.minimum + c.spacing;
    return width;
  }

 private:
  std::vector<GridItem> columns_;
  HorizontalAlignment align_;
};

int crossIndex(HorizontalAlignment a) {
  return a == HorizontalAlignment::Leading ? 0 : a == HorizontalAlignment::Center ? 1 : 2;
}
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
  return AnyView(std::make_shared<LazyStackModel>(Axis::Vertical, std::move(children), spacing, crossIndex(alignment),
                                                  kLazyBuildAhead));
}
AnyView LazyHStack(std::vector<AnyView> children, std::optional<double> spacing, VerticalAlignment alignment) {
  return AnyView(std::make_shared<LazyStackModel>(Axis::Horizontal, std::move(children), spacing, crossIndex(alignment),
                                                  kLazyBuildAhead));
}

namespace detail {
AnyView LazyColumnOfWhatIsSeen(std::vector<AnyView> children, double spacing, std::vector<double> estimates) {
  return AnyView(std::make_shared<LazyStackModel>(Axis::Vertical, std::move(children), spacing,
                                                  crossIndex(HorizontalAlignment::Center), 0, std::move(estimates)));
}
}  // namespace detail
AnyView Spacer(double minLength) { return AnyView(std::make_shared<SpacerModel>(minLength)); }
AnyView Group(std::vector<AnyView> children) { return AnyView(std::make_shared<GroupModel>(std::move(children))); }
AnyView LazyVGrid(std::vector<GridItem> columns, std::vector<AnyView> children, double rowSpacing,
                  HorizontalAlignment alignment) {
  return AnyView(std::make_shared<LazyGridModel>(std::move(columns), std::move(children), rowSpacing, alignment));
}

}  // namespace platform::ui::decl
