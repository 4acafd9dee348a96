#include <v2/action/PendingActions.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

namespace murra::v2::action {

// A singly linked node, shared by every list that holds it.
struct PendingActions::Node {
  Node(ActionPtr a, std::shared_ptr<Node> n) : action(std::move(a)), next(std::move(n)) {}
  // The chain is let go of node by node: a recursive release of a long list would overflow the
  // stack. A node still shared stops the walk; its other holders keep the rest.
  ~Node() {
    auto rest = std::move(next);
    while (rest && rest.use_count() == 1) rest = std::move(rest->next);
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  ActionPtr action;
  std::shared_ptr<Node> next;
};

// The list as a queue of two stacks: `front` holds the oldest actions in order, `back` the newer
// ones newest first. Adding puts a node before `back`; taking the oldest off drops the first node
// of `front`, which is refilled from `back` (reversed once) when it runs empty.
struct PendingActions::Body {
  Body(std::shared_ptr<Node> f, std::shared_ptr<Node> b, std::size_t n)
      : front(std::move(f)), back(std::move(b)), size(n) {}

  const std::shared_ptr<Node> front;
  const std::shared_ptr<Node> back;
  const std::size_t size;

  mutable std::once_flag viewOnce;
  mutable std::vector<ActionPtr> view;
};

namespace {

const std::vector<ActionPtr>& emptyView() {
  static const std::vector<ActionPtr> none;
  return none;
}

}  // namespace

PendingActions::PendingActions(const std::vector<ActionPtr>& actions) {
  if (actions.empty()) return;
  std::shared_ptr<Node> front;
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) front = std::make_shared<Node>(*it, std::move(front));
  body_ = std::make_shared<const Body>(std::move(front), nullptr, actions.size());
}

std::size_t PendingActions::size() const { return body_ ? body_->size : 0; }

const std::vector<ActionPtr>& PendingActions::actions() const {
  if (!body_) return emptyView();
  std::call_once(body_->viewOnce, [body = body_.get()] {
    auto& view = body->view;
    view.reserve(body->size);
    for (const Node* n = body->front.get(); n; n = n->next.get()) view.push_back(n->action);
    const std::size_t fromFront = view.size();
    for (const Node* n = body->back.get(); n; n = n->next.get()) view.push_back(n->action);
    std::reverse(view.begin() + static_cast<std::ptrdiff_t>(fromFront), view.end());
  });
  return body_->view;
}

bool PendingActions::contains(const std::function<bool(const ActionPtr&)>& match) const {
  if (!body_) return false;
  for (const Node* n = body_->front.get(); n; n = n->next.get())
    if (match(n->action)) return true;
  for (const Node* n = body_->back.get(); n; n = n->next.get())
    if (match(n->action)) return true;
  return false;
}

PendingActions PendingActions::appended(ActionPtr action) const {
  if (!body_) return PendingActions(std::make_shared<const Body>(std::make_shared<Node>(std::move(action), nullptr), nullptr, 1));
  return PendingActions(
      std::make_shared<const Body>(body_->front, std::make_shared<Node>(std::move(action), body_->back), body_->size + 1));
}

PendingActions PendingActions::withoutFirst(const std::function<bool(const ActionPtr&)>& match, bool* removed) const {
  *removed = false;
  if (!body_) return *this;
  // Usually the oldest action leaves first: found at the head of `front`, the rest is shared.
  std::vector<const Node*> before;
  for (const Node* n = body_->front.get(); n; n = n->next.get()) {
    if (!match(n->action)) {
      before.push_back(n);
      continue;
    }
    std::shared_ptr<Node> front = n->next;
    for (auto it = before.rbegin(); it != before.rend(); ++it) front = std::make_shared<Node>((*it)->action, std::move(front));
    *removed = true;
    if (body_->size == 1) return PendingActions();
    return PendingActions(std::make_shared<const Body>(std::move(front), body_->back, body_->size - 1));
  }
  // Not among the oldest: `back` is reversed into a new `front` (after the old one), once for all
  // the removals that follow.
  std::vector<const Node*> newer;
  for (const Node* n = body_->back.get(); n; n = n->next.get()) newer.push_back(n);
  auto matchAt = newer.end();
  for (auto it = newer.rbegin(); it != newer.rend(); ++it) {
    if (match((*it)->action)) {
      matchAt = std::next(it).base();
      break;
    }
  }
  if (matchAt == newer.end()) return *this;
  std::shared_ptr<Node> front;
  for (auto it = newer.begin(); it != newer.end(); ++it)
    if (it != matchAt) front = std::make_shared<Node>((*it)->action, std::move(front));
  for (auto it = before.rbegin(); it != before.rend(); ++it) front = std::make_shared<Node>((*it)->action, std::move(front));
  *removed = true;
  if (body_->size == 1) return PendingActions();
  return PendingActions(std::make_shared<const Body>(std::move(front), nullptr, body_->size - 1));
}

bool operator==(const PendingActions& a, const PendingActions& b) {
  if (a.body_ == b.body_) return true;
  if (a.size() != b.size()) return false;
  return a.actions() == b.actions();
}

}  // namespace murra::v2::action
