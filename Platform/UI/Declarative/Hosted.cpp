// Retained views, text fields, canvases, timelines and geometry readers in the declarative tree.
#include <Platform/UI/Declarative/Hosted.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Layer.h>
#include <Platform/UI/Views/Renderer.h>

#include <cmath>

namespace platform::ui::decl {

namespace {

struct HostedData : NodeData {
  std::shared_ptr<ui::View> attached;
};

/// Shows `view` in the hosting view while the node lives; `attached` is the node's record of it.
void attach(Node& node, std::shared_ptr<ui::View>& attached, const std::shared_ptr<ui::View>& view) {
  if (attached == view) return;
  if (attached) node.host().detachRetained(attached);
  attached = view;
  node.host().attachRetained(view);
  node.cancellables.emplace_back([h = node.handle(), view, host = &node.host()] {
    // The hosting view outlives its nodes, so it is still there to let go of the view.
    host->detachRetained(view);
    (void)h;
  });
}

/// Draws a hosted retained view at its place in the tree's drawing order (the hosting view marks
/// its layer as drawn by its owner, so the retained renderer leaves it to us), under the
/// opacity and render effects of the views around it.
void drawRetained(const ui::View& view, Canvas& canvas, const DrawContext& ctx) {
  if (ctx.alpha <= 0.001) return;
  if (ctx.alpha >= 1) {
    renderLayer(view.layer(), canvas);
    return;
  }
  canvas.beginTransparencyLayer(ctx.alpha);
  renderLayer(view.layer(), canvas);
  canvas.endTransparencyLayer();
}

/// Lays the node out at `f` and puts the retained view where the node is shown now. A frame
/// change that animates starts from the frame shown, so the view stays put here; the hosting view
/// then carries it along the node's curve, frame by frame, until it lands on `f`.
void placeRetained(Node& node, ui::View& view, const Rect& f) {
  const bool moves = node.frame() != f;
  // Read before setFrame: it is the animation setFrame gives the move.
  const std::optional<Animation> animation = node.layoutAnimation();
  node.setFrame(f);
  HostingView& host = node.host();
  const double now = host.now();
  if (moves && animation) host.followPresentedFrame(node, now + animation->totalDuration());
  const Rect shown = node.presentedFrame(now);
  if (view.frame() != shown) view.setFrame(shown);
}

/// A GPU content view that tells every change of what it shows, or nullptr.
ui::GPUContentView* hostedToldChangesOf(const std::shared_ptr<ui::View>& view) {
  auto* gpu = dynamic_cast<ui::GPUContentView*>(view.get());
  return gpu && gpu->showsOnlyToldChanges() ? gpu : nullptr;
}

class HostedModel final : public ViewModel {
 public:
  explicit HostedModel(std::shared_ptr<ui::View> view) : view_(std::move(view)) {}
  std::type_index type() const override { return typeid(HostedModel); }
  void update(Node& node) const override {
    if (!view_) return;
    attach(node, node.data<HostedData>().attached, view_);
    // Its frames reach the tree as changes of this node, so a drawing that holds the view is
    // kept between them.
    if (auto* gpu = dynamic_cast<ui::GPUContentView*>(view_.get())) {
      gpu->setChangeHandler([h = std::weak_ptr<NodeHandle>(node.handle())] {
        if (auto handle = h.lock(); handle && handle->node) handle->node->noteDrawingChanged();
      });
    }
  }
  Size sizeThatFits(Node&, ProposedSize p) const override {
    Size natural = view_ ? view_->intrinsicContentSize() : Size{};
    natural = {std::max(0.0, natural.width), std::max(0.0, natural.height)};
    return p.replacingUnspecified(natural);
  }
  void place(Node& node, const Rect& f) const override {
    if (view_) {
      placeRetained(node, *view_, f);
    } else {
      node.setFrame(f);
    }
  }
  void draw(Node&, Canvas& canvas, DrawContext& ctx) const override {
    if (view_) drawRetained(*view_, canvas, ctx);
  }
  // Found like any view, so content drawn above it is hit first; the hosting view then hands the
  // touch to the retained view itself.
  Node* hitTest(Node& node, Point p) const override { return view_ && node.frame().contains(p) ? &node : nullptr; }
  const std::shared_ptr<ui::View>& view() const { return view_; }
  bool drawsLive() const override { return view_ != nullptr && !hostedToldChangesOf(view_); }

 private:
  std::shared_ptr<ui::View> view_;
};

struct FieldData : NodeData {
  std::shared_ptr<ui::View> attached;
  std::shared_ptr<ui::TextField> field;
  std::shared_ptr<Binding<std::string>> text;
  std::shared_ptr<std::optional<Binding<bool>>> focus;
};

class TextFieldModel final : public ViewModel {
 public:
  TextFieldModel(std::string placeholder, Binding<std::string> text, std::optional<Binding<bool>> focus,
                 TextFieldLines lines, bool secure = false, ui::KeyboardType keyboard = ui::KeyboardType::Default)
      : placeholder_(std::move(placeholder)),
        text_(std::move(text)),
        focus_(std::move(focus)),
        lines_(lines),
        secure_(secure),
        keyboard_(keyboard) {}
  std::type_index type() const override { return typeid(TextFieldModel); }
  void update(Node& node) const override {
    auto& d = node.data<FieldData>();
    if (!d.field) {
      d.field = std::make_shared<ui::TextField>();
      d.text = std::make_shared<Binding<std::string>>(text_);
      d.focus = std::make_shared<std::optional<Binding<bool>>>(focus_);
      d.field->addAction(ControlEvent::EditingChanged,
                         [t = d.text](Control& c) { t->set(static_cast<ui::TextField&>(c).text()); });
      d.field->addAction(ControlEvent::EditingDidBegin, [f = d.focus](Control&) {
        if (*f && !(*f)->get()) (*f)->set(true);
      });
      d.field->addAction(ControlEvent::EditingDidEnd | ControlEvent::EditingDidEndOnExit, [f = d.focus](Control&) {
        if (*f && (*f)->get()) (*f)->set(false);
      });
    }
    *d.text = text_;
    *d.focus = focus_;
    d.field->setPlaceholder(placeholder_);
    if (d.field->isSecureTextEntry() != secure_) d.field->setSecureTextEntry(secure_);
    d.field->setKeyboardType(keyboard_);
    if (d.field->minimumLines() != lines_.min || d.field->maximumLines() != lines_.max)
      d.field->setLineLimit(lines_.min, lines_.max);
    d.field->setFont(resolvedFont(node.environment()));
    d.field->setTextColor(resolvedForeground(node.environment()));
    d.field->setTextAlignment(node.environment().get<MultilineTextAlignmentKey>());
    const std::string value = text_.get();
    if (d.field->text() != value) d.field->setText(value);
    attach(node, d.attached, d.field);
    if (focus_) {
      const bool wanted = focus_->get();
      // Focus follows the binding once the field is on screen.
      auto apply = [field = d.field, wanted] {
        if (wanted && !field->isFirstResponder()) return field->becomeFirstResponder();
        if (!wanted && field->isFirstResponder()) field->resignFirstResponder();
        return true;
      };
      // A field whose window is not shown yet cannot take the focus; it tries once more after.
      node.host().afterUpdate([apply] {
        if (!apply()) RunLoop::main().post([apply] { apply(); });
      });
    }
  }
  Size sizeThatFits(Node& node, ProposedSize p) const override {
    const auto& field = *node.data<FieldData>().field;
    const Size natural = field.intrinsicContentSize();
    const double width = p.width && std::isfinite(*p.width) ? *p.width : std::max(natural.width, 100.0);
    // A multi-line field is as tall as its wrapped lines at this width.
    return {width, std::max(field.sizeThatFits({width, 0}).height, 0.0)};
  }
  void place(Node& node, const Rect& f) const override { placeRetained(node, *node.data<FieldData>().field, f); }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    if (const auto& field = node.data<FieldData>().field) drawRetained(*field, canvas, ctx);
  }
  Node* hitTest(Node& node, Point p) const override { return node.frame().contains(p) ? &node : nullptr; }
  bool drawsLive() const override { return true; }

 private:
  std::string placeholder_;
  Binding<std::string> text_;
  std::optional<Binding<bool>> focus_;
  TextFieldLines lines_;
  bool secure_;
  ui::KeyboardType keyboard_;
};

class CanvasModel final : public ViewModel {
 public:
  explicit CanvasModel(std::function<void(Canvas&, Size)> draw) : draw_(std::move(draw)) {}
  std::type_index type() const override { return typeid(CanvasModel); }
  void update(Node&) const override {}
  Size sizeThatFits(Node&, ProposedSize p) const override { return p.replacingUnspecified({10, 10}); }
  void draw(Node& node, Canvas& canvas, DrawContext& ctx) const override {
    if (!draw_) return;
    const Rect f = node.presentedFrame(ctx.now);
    canvas.save();
    canvas.translate(f.x(), f.y());
    canvas.clipRect(Rect{{0, 0}, f.size});
    if (ctx.alpha < 1) canvas.beginTransparencyLayer(ctx.alpha);
    draw_(canvas, f.size);
    if (ctx.alpha < 1) canvas.endTransparencyLayer();
    canvas.restore();
  }
  Node* hitTest(Node& node, Point p) const override { return node.frame().contains(p) ? &node : nullptr; }
  // The closure may read state the tree does not know of.
  bool drawsLive() const override { return true; }

 private:
  std::function<void(Canvas&, Size)> draw_;
};

struct TimelineData : NodeData {
  std::shared_ptr<DisplayLink> link;
};

class TimelineModel final : public ViewModel {
 public:
  TimelineModel(std::function<AnyView(double)> content, double interval)
      : content_(std::move(content)), interval_(interval) {}
  std::type_index type() const override { return typeid(TimelineModel); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override {
    auto& d = node.data<TimelineData>();
    if (!d.link) {
      // The slowest link ticks once a second: a longer interval skips the ticks that come before
      // it is due (half a frame early still counts), or a once-a-minute clock would rebuild its
      // content, and redraw what holds it, every second.
      const int fps = interval_ > 0 ? std::max(1, static_cast<int>(std::lround(1 / interval_))) : 0;
      auto due = std::make_shared<double>(node.host().now() + interval_);
      d.link = std::make_shared<DisplayLink>([h = node.handle(), interval = interval_, due](const DisplayLink& link) {
        if (interval > 1) {
          const double now = platform::Clock::shared().mediaTime();
          if (now + link.duration() / 2 < *due) return;
          *due = now + interval;
        }
        if (h->node) h->node->invalidate();
      });
      if (fps > 0) d.link->setPreferredFramesPerSecond(fps);
      d.link->start();
      node.cancellables.emplace_back([link = d.link] { link->invalidate(); });
    }
    node.reconcileOne(content_ ? content_(node.host().now()) : AnyView());
  }

 private:
  std::function<AnyView(double)> content_;
  double interval_;
};

}  // namespace

class GeometryReaderAccess {
 public:
  static GeometryProxy make(Node& node, const Rect& frame, std::shared_ptr<bool> readsPosition) {
    GeometryProxy p;
    p.readsPosition_ = std::move(readsPosition);
    p.size_ = frame.size;
    p.local_ = Rect{{0, 0}, frame.size};
    p.layout_ = frame;
    p.global_ = node.host().convert(frame, nullptr);
    p.named_ = [h = node.handle(), frame](const std::string& name) -> std::optional<Rect> {
      if (!h->node) return std::nullopt;
      const auto space = h->node->host().namedSpace(*h->node, name);
      if (!space) return std::nullopt;
      return Rect{{frame.x() - space->x(), frame.y() - space->y()}, frame.size};
    };
    return p;
  }
};

Rect GeometryProxy::frame(const CoordinateSpace& space) const {
  if (space.kind != CoordinateSpace::Kind::Local && readsPosition_) *readsPosition_ = true;
  switch (space.kind) {
    case CoordinateSpace::Kind::Local:
      return local_;
    case CoordinateSpace::Kind::Global:
      return global_;
    case CoordinateSpace::Kind::Named:
      if (named_) {
        if (auto r = named_(space.name)) return *r;
      }
      return global_;
  }
  return local_;
}

Rect GeometryProxy::operator[](const Anchor& anchor) const {
  if (readsPosition_) *readsPosition_ = true;
  return Rect{{anchor.bounds.x() - layout_.x(), anchor.bounds.y() - layout_.y()}, anchor.bounds.size};
}

namespace {

struct ReaderData : NodeData {
  std::optional<Rect> builtFor;
  std::shared_ptr<bool> readsPosition = std::make_shared<bool>(false);
};

class GeometryReaderModel final : public ViewModel {
 public:
  explicit GeometryReaderModel(std::function<AnyView(const GeometryProxy&)> content) : content_(std::move(content)) {}
  std::type_index type() const override { return typeid(GeometryReaderModel); }
  void build(Node& node, const Rect& frame) const {
    auto& d = node.data<ReaderData>();
    d.builtFor = frame;
    node.reconcileOne(content_ ? content_(GeometryReaderAccess::make(node, frame, d.readsPosition)) : AnyView());
  }
  void update(Node& node) const override { build(node, node.frame()); }
  Size sizeThatFits(Node&, ProposedSize p) const override { return p.replacingUnspecified({10, 10}); }
  void place(Node& node, const Rect& f) const override {
    node.setFrame(f);
    // The content depends on the frame, so a new frame builds it again before it is placed: a
    // new size always, a move only when the content read where the reader lies (a tile sized by
    // its reader is not rebuilt at every frame of a scroll).
    const auto& d = node.data<ReaderData>();
    if (!d.builtFor || d.builtFor->size != f.size || (d.builtFor->origin != f.origin && *d.readsPosition)) {
      // Built while the tree is laid out, the content moves the way the reader itself moves: a
      // reader resized by a change made without an animation shows its new content at once,
      // even when some other view's change brought an animation into the same update (the
      // window's first measured size would otherwise grow every screen into place).
      node.host().pushAnimation(node.layoutAnimation());
      build(node, f);
      node.host().popAnimation();
    }
    if (Node* c = node.child()) {
      const Size s = c->sizeThatFits(ProposedSize::of(f.size));
      c->place(Rect{f.origin, s});
    }
  }

 private:
  std::function<AnyView(const GeometryProxy&)> content_;
};

}  // namespace

namespace detail {
ui::View* hostedRetainedView(Node& node) {
  if (node.model().type() == typeid(HostedModel)) return static_cast<const HostedModel&>(node.model()).view().get();
  if (node.model().type() == typeid(TextFieldModel)) return node.data<FieldData>().field.get();
  return nullptr;
}
}  // namespace detail

AnyView Hosted(std::shared_ptr<ui::View> view) { return AnyView(std::make_shared<HostedModel>(std::move(view))); }

AnyView TextField(std::string placeholder, Binding<std::string> text, std::optional<Binding<bool>> focus,
                  TextFieldLines lines) {
  return AnyView(std::make_shared<TextFieldModel>(std::move(placeholder), std::move(text), std::move(focus), lines));
}

AnyView SecureField(std::string placeholder, Binding<std::string> text, ui::KeyboardType keyboard) {
  return AnyView(std::make_shared<TextFieldModel>(std::move(placeholder), std::move(text), std::nullopt,
                                                  TextFieldLines{}, true, keyboard));
}

AnyView CanvasView(std::function<void(Canvas&, Size)> draw) {
  return AnyView(std::make_shared<CanvasModel>(std::move(draw)));
}

AnyView TimelineView(std::function<AnyView(double)> content, double minimumInterval) {
  return AnyView(std::make_shared<TimelineModel>(std::move(content), minimumInterval));
}

AnyView GeometryReader(std::function<AnyView(const GeometryProxy&)> content) {
  return AnyView(std::make_shared<GeometryReaderModel>(std::move(content)));
}

}  // namespace platform::ui::decl
